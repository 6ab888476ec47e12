#pragma once

#include "toolkit/ui/Control.h"

namespace pqv::ui {

// A radio button: checking one unchecks the other radio buttons of the same parent. Becoming checked,
// by the user or by code, runs onClick; a click on a checked button does nothing.
class RadioButton : public Control {
public:
    bool acceptsFocus() const override { return true; }

    bool checked() const { return m_checked; }
    void setChecked(bool checked);

protected:
    void performClick() override { setChecked(true); }
    void keyPress(char32_t& ch) override;

private:
    bool m_checked = false;
};

} // namespace pqv::ui
