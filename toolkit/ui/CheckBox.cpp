/*
 * Toggles on a click or the space key through setChecked(), which ignores an unchanged value and
 * otherwise ends in click().
 */
#include "toolkit/ui/CheckBox.h"

namespace pqv::ui {

void CheckBox::setChecked(bool checked) {
    if (checked == m_checked)
        return;
    m_checked = checked;
    notifyChanged(ControlChange::Checked);
    click();
}

void CheckBox::keyPress(char32_t& ch) {
    if (ch == U' ')
        setChecked(!m_checked);
}

} // namespace pqv::ui
