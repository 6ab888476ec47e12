#pragma once

#include "skin/qt/ControlView.h"

namespace pqv::ui {
class Form;
}

namespace pqv::skin {

// The view of the form itself: its client area, where the form's controls are placed. What concerns the
// window (caption, shown or hidden, size, state, menu) goes to the form view.
class FormClientView : public ControlView {
public:
    FormClientView(FormView& form, ui::Form& model);

protected:
    void syncCaption() override;
    void syncVisible() override;
    void syncItems() override;
    void syncWindow() override;
    void syncGeometry() override;
};

} // namespace pqv::skin
