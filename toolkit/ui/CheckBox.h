#pragma once

#include "toolkit/ui/Control.h"

namespace pqv::ui {

// A check box. A change of checked, by the user or by code, runs onClick.
class CheckBox : public Control {
public:
    bool acceptsFocus() const override { return true; }

    bool checked() const { return m_checked; }
    void setChecked(bool checked);

protected:
    void performClick() override { setChecked(!m_checked); }
    void keyPress(char32_t& ch) override;

private:
    bool m_checked = false;
};

} // namespace pqv::ui
