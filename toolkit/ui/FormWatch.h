#pragma once

#include "toolkit/ui/Form.h"

namespace pqv::ui {

// Holds a form across a modal loop, in which anything may free it: the watch reads null from the moment
// the form is destroyed.
class FormWatch {
public:
    explicit FormWatch(Form* form)
        : m_form(form) {
        if (m_form)
            m_connection = m_form->destroying.connect([this](Component&) { m_form = nullptr; });
    }
    ~FormWatch() {
        if (m_form)
            m_form->destroying.disconnect(m_connection);
    }
    FormWatch(const FormWatch&) = delete;
    FormWatch& operator=(const FormWatch&) = delete;

    Form* form() const { return m_form; }

private:
    Form* m_form = nullptr;
    int m_connection = 0;
};

} // namespace pqv::ui
