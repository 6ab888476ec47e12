/*
 * Turns clicks and the space key into Control::click(), first storing a non-zero modal result in
 * the form.
 */
#include "toolkit/ui/Button.h"

#include "toolkit/ui/Form.h"

namespace pqv::ui {

void Button::click() {
    if (m_modalResult != 0) {
        if (Form* f = form())
            f->setModalResult(m_modalResult);
    }
    Control::click();
}

void Button::keyPress(char32_t& ch) {
    if (ch == U' ')
        click();
}

} // namespace pqv::ui
