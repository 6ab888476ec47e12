/*
 * Shows a scroll box as a QScrollArea whose contents widget holds the children and is sized by
 * hand. arrangeChildren first fits the contents to the viewport and the children, then lets
 * ControlView place the children. A resize of the viewport runs it again.
 */
#include "skin/qt/ScrollBoxView.h"

#include "skin/qt/EventHook.h"

#include "toolkit/ui/ScrollBox.h"

#include <QScrollArea>

#include <algorithm>

namespace pqv::skin {

ScrollBoxView::ScrollBoxView(FormView& form, ui::ScrollBox& box)
    : ControlView(form, box)
    , m_model(box)
    , m_area(new QScrollArea)
    , m_contents(new QWidget) {
    m_area->setWidget(m_contents);
    m_area->setWidgetResizable(false);
    setWidget(m_area);
    new EventHook(m_area->viewport(), [this](QEvent& event) {
        // The viewport can still be resized after the view was detached; the model is left alone
        // then.
        if (event.type() == QEvent::Resize && attached())
            arrangeChildren();
        return false;
    });
}

QRect ScrollBoxView::alignArea() const {
    return QRect(QPoint(0, 0), m_area->viewport()->size());
}

void ScrollBoxView::arrangeChildren() {
    // The contents are as large as the visible part, or as their children need.
    QSize size = m_area->viewport()->size();
    // A child at left 150 with width 100 widens a 200-pixel viewport's contents to 250. Aligned
    // and hidden children ask for no room.
    for (ui::Control* child : m_model.children()) {
        if (!child->visible() || child->align() != ui::Align::None)
            continue;
        const ui::Rect& b = child->bounds();
        size = size.expandedTo(QSize(b.left + b.width, b.top + b.height));
    }
    // This may show or hide a scroll bar, which resizes the viewport and comes back here through
    // the hook.
    if (m_contents->size() != size)
        m_contents->resize(size);
    ControlView::arrangeChildren();
}

void ScrollBoxView::syncAppearance() {
    ControlView::syncAppearance();
    m_area->setFrameShape(m_model.borderStyle() == ui::BorderStyle::Single ? QFrame::StyledPanel
                                                                           : QFrame::NoFrame);
}

} // namespace pqv::skin
