#include "skin/qt/TabSheetView.h"

#include "skin/qt/FormView.h"
#include "skin/qt/PageControlView.h"

#include "toolkit/ui/TabSheet.h"

#include <QWidget>

namespace pqv::skin {

TabSheetView::TabSheetView(FormView& form, ui::TabSheet& page)
    : ControlView(form, page)
    , m_page(page) {
    setWidget(new QWidget);
}

void TabSheetView::tellPageControl() {
    if (auto* pages = dynamic_cast<PageControlView*>(formView().viewOf(m_page.parent())))
        pages->pagesChanged();
}

void TabSheetView::syncCaption() {
    tellPageControl();
}

void TabSheetView::syncEnabled() {
    ControlView::syncEnabled();
    tellPageControl();
}

// The stack shows the active page; the page's own flags decide its tab.
void TabSheetView::syncVisible() {
    tellPageControl();
}

} // namespace pqv::skin
