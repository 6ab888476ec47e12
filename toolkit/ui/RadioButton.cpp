/*
 * Space, a click and code all end in setChecked, which clears the sibling buttons before it calls
 * click().
 */
#include "toolkit/ui/RadioButton.h"

namespace pqv::ui {

void RadioButton::setChecked(bool checked) {
    if (checked == m_checked)
        return;
    m_checked = checked;
    notifyChanged(ControlChange::Checked);
    // Siblings being unchecked stop here, so they neither recurse further nor click.
    if (!checked)
        return;
    if (Control* p = parent()) {
        for (Control* sibling : p->children()) {
            auto* radio = dynamic_cast<RadioButton*>(sibling);
            if (radio && radio != this)
                radio->setChecked(false);
        }
    }
    click();
}

void RadioButton::keyPress(char32_t& ch) {
    if (ch == U' ')
        setChecked(true);
}

} // namespace pqv::ui
