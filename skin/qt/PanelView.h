#pragma once

#include "skin/qt/ControlView.h"

class QFrame;

namespace pqv::ui {
class Panel;
}

namespace pqv::skin {

// A panel: a frame with its bevels and its caption centred, holding its children.
class PanelView : public ControlView {
public:
    PanelView(FormView& form, ui::Panel& panel);

protected:
    void syncCaption() override;
    void syncAppearance() override;

private:
    ui::Panel& m_panel;
    QFrame* m_frame;
};

} // namespace pqv::skin
