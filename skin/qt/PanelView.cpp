/*
 * Draws a panel as a QFrame with a centred caption and one bevel. syncCaption stores the text in
 * the widget and asks for a repaint; syncAppearance reduces the model's two bevels to a single
 * frame style and line width.
 */
#include "skin/qt/PanelView.h"

#include "skin/qt/Texts.h"

#include "toolkit/ui/Panel.h"

#include <QFrame>
#include <QPainter>

namespace pqv::skin {

namespace {

// A frame that draws a caption in its middle, as panels do.
class PanelWidget : public QFrame {
public:
    QString caption;

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (caption.isEmpty())
            return;
        QPainter painter(this);
        // The colour group is chosen at each paint, so a disabled panel shows a greyed caption.
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    }
};

int frameShape(ui::BevelStyle style) {
    switch (style) {
    case ui::BevelStyle::Raised:
        return QFrame::Panel | QFrame::Raised;
    case ui::BevelStyle::Lowered:
        return QFrame::Panel | QFrame::Sunken;
    case ui::BevelStyle::None:
        break;
    }
    return QFrame::NoFrame;
}

} // namespace

PanelView::PanelView(FormView& form, ui::Panel& panel)
    : ControlView(form, panel)
    , m_panel(panel)
    , m_frame(new PanelWidget) {
    setWidget(m_frame);
}

void PanelView::syncCaption() {
    static_cast<PanelWidget*>(m_frame)->caption = toQString(m_panel.caption());
    // caption is a plain field, so changing it does not repaint by itself.
    m_frame->update();
}

void PanelView::syncAppearance() {
    ControlView::syncAppearance();
    const ui::BevelStyle outer = m_panel.bevelOuter();
    const ui::BevelStyle inner = m_panel.bevelInner();
    // The outer bevel wins and the inner one is used only without it. Raised outside and lowered
    // inside gives a raised frame of width 2; lowered inside alone gives a sunken frame of width
    // 1.
    m_frame->setFrameStyle(frameShape(outer != ui::BevelStyle::None ? outer : inner));
    m_frame->setLineWidth(outer != ui::BevelStyle::None && inner != ui::BevelStyle::None ? 2 : 1);
}

} // namespace pqv::skin
