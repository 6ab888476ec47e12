#pragma once

#include "skin/qt/ControlView.h"

class QGroupBox;

namespace pqv::ui {
class GroupBox;
}

namespace pqv::skin {

// A group box: a frame with its caption; aligned children share the part below the caption.
class GroupBoxView : public ControlView {
public:
    GroupBoxView(FormView& form, ui::GroupBox& box);

    QRect alignArea() const override;

protected:
    void syncCaption() override;

private:
    ui::GroupBox& m_model;
    QGroupBox* m_box;
};

} // namespace pqv::skin
