#pragma once

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"

#include <string>
#include <utility>

namespace pqv::framework::detail {

// A dialog created for one question: made by the application, destroyed when the scope ends (also when
// the question ends by an exception).
template <typename T>
class DialogScope {
public:
    template <typename... Args>
    explicit DialogScope(std::string name, Args&&... args)
        : m_application(ui::Application::instance())
        , m_form(&m_application.createForm<T>(std::move(name), std::forward<Args>(args)...)) {
        m_destroyedConnection = m_form->destroying.connect([this](ui::Component&) { m_form = nullptr; });
    }
    ~DialogScope() {
        if (m_form)
            m_application.destroyComponent(*m_form);
    }
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

    T& operator*() const { return *m_form; }
    T* operator->() const { return m_form; }

private:
    ui::Application& m_application;
    T* m_form;
    int m_destroyedConnection = 0;
};

} // namespace pqv::framework::detail
