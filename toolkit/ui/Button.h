#pragma once

#include "toolkit/ui/Control.h"

namespace pqv::ui {

// A push button. It takes the focus when clicked. A non-zero modal result is given to its form when it is
// clicked, before onClick runs, so that a button closes a modal form.
class Button : public Control {
public:
    bool acceptsFocus() const override { return true; }

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

    void click() override;

private:
    int m_modalResult = 0;
};

} // namespace pqv::ui
