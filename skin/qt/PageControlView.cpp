/*
 * Shows a page control as a tab bar above a stack of page widgets, both placed by hand inside a
 * plain box. pagesChanged brings tabs and stack in line with the model's page list, then calls
 * syncActivePage and arrangeChildren. A press on a tab only asks input() to select the page;
 * syncActivePage is what sets the current tab and page from the model. Tab index and page index
 * must agree, so a hidden tab still keeps its place in the bar.
 */
#include "skin/qt/PageControlView.h"

#include "skin/qt/FormView.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/TabSheet.h"
#include "toolkit/ui/UserInput.h"

#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>

namespace pqv::skin {

PageControlView::PageControlView(FormView& form, ui::PageControl& pageControl)
    : ControlView(form, pageControl)
    , m_model(pageControl)
    , m_tabs(new QTabBar)
    , m_stack(new QStackedWidget) {
    auto* box = new QWidget;
    m_tabs->setParent(box);
    m_stack->setParent(box);
    m_tabs->setObjectName(QStringLiteral("tabBar"));
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    m_tabs->setFocusPolicy(Qt::ClickFocus);
    m_stack->setFrameShape(QFrame::StyledPanel);
    setWidget(box);
    box->setFocusPolicy(Qt::NoFocus);
}

// A new page is added at the end of the stack; pagesChanged then moves it to its place. The
// indexOf test lets a page that is already in the stack be adopted again without a second
// insertion.
void PageControlView::adoptChild(ControlView& child) {
    if (m_stack->indexOf(child.widget()) < 0)
        m_stack->addWidget(child.widget());
    child.updateAll();
    pagesChanged();
}

bool PageControlView::holdsChild(const ControlView& child) const {
    return m_stack->indexOf(child.widget()) >= 0;
}

// The box itself takes no focus, so the tab bar stands for the control.
QWidget* PageControlView::focusWidget() const {
    return m_tabs;
}

void PageControlView::pagesChanged() {
    // A call that comes back in while the tabs are being rewritten is dropped, not queued.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    const std::vector<ui::TabSheet*> pages = m_model.pages();
    // Tabs are reused: only the count is adjusted at the end of the bar, and the loop below
    // rewrites the contents of each one.
    while (m_tabs->count() > static_cast<int>(pages.size()))
        m_tabs->removeTab(m_tabs->count() - 1);
    while (m_tabs->count() < static_cast<int>(pages.size()))
        m_tabs->addTab(QString());
    const QColor enabledText = m_tabs->palette().color(QPalette::Active, QPalette::WindowText);
    const QColor disabledText = m_tabs->palette().color(QPalette::Disabled, QPalette::WindowText);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int index = static_cast<int>(i);
        ui::TabSheet* page = pages[i];
        m_tabs->setTabText(index, toQString(page->caption()));
        m_tabs->setTabVisible(index, page->tabVisible());
        // A disabled page keeps its tab, greyed; the model refuses the user a click on it.
        m_tabs->setTabTextColor(index, page->enabled() ? enabledText : disabledText);
        // mousePressed reads the page back from here, so the data must be renewed whenever the
        // order of the pages changes.
        m_tabs->setTabData(index, QVariant::fromValue(static_cast<void*>(page)));
        if (ControlView* view = formView().viewOf(page)) {
            // The stack shows the pages in the model's order.
            if (m_stack->indexOf(view->widget()) != index && m_stack->indexOf(view->widget()) >= 0) {
                m_stack->removeWidget(view->widget());
                // removeWidget does not delete the page. With a stack of C, A, B and the order A,
                // B, C, the steps give A, C, B and then A, B, C. The min covers pages that have no
                // view in the stack yet.
                m_stack->insertWidget(std::min(index, m_stack->count()), view->widget());
            }
        }
    }
    m_rebuilding = false;
    // Adding, removing or moving pages can make Qt pick another current tab or page, so the active
    // one is set again afterwards.
    syncActivePage();
    arrangeChildren();
}

void PageControlView::arrangeChildren() {
    // The tabs along the top, the pages below them.
    QWidget* box = widget();
    const int tabsHeight = m_tabs->count() > 0 ? m_tabs->sizeHint().height() : 0;
    m_tabs->setGeometry(0, 0, box->width(), tabsHeight);
    m_stack->setGeometry(0, tabsHeight, box->width(), std::max(0, box->height() - tabsHeight));
}

void PageControlView::syncActivePage() {
    ui::TabSheet* active = m_model.activePage();
    // With no active page the index is -1: the tab bar is left as it is and the stack is hidden.
    const int index = active ? active->pageIndex() : -1;
    if (index >= 0 && index < m_tabs->count() && m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
    if (ControlView* view = formView().viewOf(active)) {
        if (m_stack->currentWidget() != view->widget())
            m_stack->setCurrentWidget(view->widget());
    }
    m_stack->setVisible(active != nullptr);
}

// Any press on the tab bar returns true, even with another button or beside the tabs; a press
// elsewhere returns false.
bool PageControlView::mousePressed(QWidget* receiver, QMouseEvent& event) {
    if (receiver != m_tabs)
        return false;
    if (event.button() != Qt::LeftButton)
        return true;
    const int index = m_tabs->tabAt(event.position().toPoint());
    if (index < 0)
        return true;
    auto* page = static_cast<ui::TabSheet*>(m_tabs->tabData(index).value<void*>());
    if (page)
        input().selectTab(m_model, *page);
    return true;
}

} // namespace pqv::skin
