#pragma once

#include "toolkit/ui/Control.h"

namespace pqv::ui {

// A caption on the form. Its focus control is the control that its accelerator letter focuses.
class Label : public Control {
public:
    Label() { setTabStop(false); }

    Control* focusControl() const { return m_focusControl; }
    void setFocusControl(Control* control) { m_focusControl = control; }

private:
    Control* m_focusControl = nullptr;
};

} // namespace pqv::ui
