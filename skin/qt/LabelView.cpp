/*
 * Sets a label's caption and buddy together, since QLabel treats "&" as an accelerator mark only
 * while it has a buddy.
 */
#include "skin/qt/LabelView.h"

#include "skin/qt/FormView.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Label.h"

#include <QLabel>

#include <algorithm>

namespace pqv::skin {

LabelView::LabelView(FormView& form, ui::Label& label)
    : ControlView(form, label)
    , m_label(label)
    , m_text(new QLabel) {
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWidget(m_text);
}

void LabelView::syncCaption() {
    // The focus control's view may not exist yet at an early call; viewsAdded() repeats this
    // later.
    ControlView* buddy = formView().viewOf(m_label.focusControl());
    if (buddy && buddy->widget()) {
        m_text->setText(toQString(m_label.caption()));
        m_text->setBuddy(buddy->focusWidget());
    } else {
        m_text->setBuddy(nullptr);
        m_text->setText(withoutAccelerator(m_label.caption()));
    }
}

// The bounds can grow but not shrink: 40 wide with a hint of 65 becomes 65.
QRect LabelView::geometryFor(const QRect& bounds) const {
    const QSize hint = m_text->sizeHint();
    return QRect(bounds.topLeft(),
                 QSize(std::max(bounds.width(), hint.width()), std::max(bounds.height(), hint.height())));
}

} // namespace pqv::skin
