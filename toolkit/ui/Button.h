#pragma once

#include "toolkit/ui/Control.h"

namespace pqv::ui {

// A push button. It takes the focus when clicked. A non-zero modal result is given to its form when it is
// clicked, before onClick runs, so that a button closes a modal form.
//
// On its form, Enter presses the focused button, or else the default button; Escape presses the cancel
// button (see Form::dialogKey).
class Button : public Control {
public:
    bool acceptsFocus() const override { return true; }

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }
    bool isDefault() const { return m_default; }
    void setDefault(bool isDefault);
    bool isCancel() const { return m_cancel; }
    void setCancel(bool isCancel) { m_cancel = isCancel; }

    void click() override;

private:
    int m_modalResult = 0;
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace pqv::ui
