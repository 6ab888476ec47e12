/*
 * Gives the form its modal result before onClick runs, so the handler can still set it back to 0
 * and keep the form open.
 */
#include "toolkit/ui/Button.h"

#include "toolkit/ui/Form.h"

namespace pqv::ui {

void Button::setDefault(bool isDefault) {
    if (isDefault == m_default)
        return;
    m_default = isDefault;
    notifyChanged(ControlChange::Appearance);
}

void Button::click() {
    if (m_modalResult != 0) {
        if (Form* f = form())
            f->setModalResult(m_modalResult);
    }
    Control::click();
}

} // namespace pqv::ui
