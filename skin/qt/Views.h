#pragma once

#include <memory>

namespace pqv::ui {
class Control;
}

namespace pqv::skin {

class ControlView;
class FormView;

// The view that draws a control of its kind (a plain container for kinds the skin does not know).
std::unique_ptr<ControlView> makeView(FormView& form, ui::Control& control);

} // namespace pqv::skin
