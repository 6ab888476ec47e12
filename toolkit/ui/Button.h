#pragma once

#include "toolkit/ui/Control.h"
#include "toolkit/ui/DialogCommand.h"

namespace pqv::ui {

// A push button. It takes the focus when clicked. A non-zero modal result is given to its form when it is
// clicked, before onClick runs, so that a button closes a modal form.
//
// On its form, Enter presses the focused button, or else the default button; Escape presses the cancel
// button (see Form::dialogKey). Space presses the focused button.
class Button : public Control, public DialogCommand {
public:
    bool acceptsFocus() const override { return true; }

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

    void click() override;

protected:
    void keyPress(char32_t& ch) override;
    void roleChanged() override { notifyChanged(ControlChange::Appearance); }

private:
    int m_modalResult = 0;
};

} // namespace pqv::ui
