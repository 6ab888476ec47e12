#pragma once

#include "toolkit/ui/Component.h"
#include "toolkit/ui/MessageRequest.h"
#include "toolkit/ui/SaveFileRequest.h"
#include "toolkit/ui/Signal.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pqv::ui {

struct Report;

class Backend;
class Form;

namespace Cursor {
inline constexpr int Default = 0;
inline constexpr int Arrow = -2;
inline constexpr int HourGlass = -11;
} // namespace Cursor

// The application object: it owns the forms, knows the main form and the active one, keeps the screen
// cursor, and is the one place where exceptions stop.
//
// Every user action enters the model through dispatch(): a pqv::data::Abort is discarded silently; any
// other std::exception goes to the error display (onException when set, else an error message box with
// the exception's text, captioned "Erro" as every error box is). Either way a modal result that the failed
// action set is cleared, so that its modal form stays open. Exceptions of other types are not errors of the
// screen but control signals of a harness (the scenario runner stops with one) and pass through.
//
// One application is current at a time: the one constructed last that still lives (the host makes one
// at start, a test one per test). Toolkit code reaches it through Application::instance().
class Application : public Component {
public:
    explicit Application(Backend& backend);
    ~Application() override;

    static Application& instance();
    static Application* current();

    Backend& backend() const { return *m_backend; }
    void setBackend(Backend& backend) { m_backend = &backend; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }

    // Creates a form owned by the application, then runs its onCreate. When onCreate raises, the form is
    // destroyed and the exception goes on.
    template <typename T, typename... Args>
    T& createForm(std::string name, Args&&... args) {
        auto form = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *form;
        adopt(std::move(form), std::move(name));
        formCreated(result);
        return result;
    }

    Form* mainForm() const { return m_mainForm; }
    void setMainForm(Form* form) { m_mainForm = form; }
    std::vector<Form*> forms() const;
    // The window that takes the user's input: the innermost modal form, else the active form.
    Form* activeForm() const;
    Form* activeMdiChild() const { return m_activeMdiChild; }
    // The innermost form in a modal loop, or null.
    Form* modalForm() const { return m_modalForms.empty() ? nullptr : m_modalForms.back(); }

    int cursor() const { return m_cursor; }
    void setCursor(int cursor);
    bool busyAnimation() const { return m_busy; }
    void setBusyAnimation(bool visible);

    void dispatch(const std::function<void()>& action);
    int dispatchDepth() const { return m_dispatchDepth; }
    // Shows an exception as the error display does (used by dispatch).
    void showException(const std::exception& error);
    // The text the error display shows for a message: a full stop is added when the last character is
    // neither blank nor punctuation up to "." (as the original platform does).
    static std::string errorText(const std::string& message);
    std::function<void(const std::exception& error)> onException;

    // Shows a message box through the backend; afterwards the form that was active is active again (a
    // top-level form hears onActivate again, a multiple-document child does not).
    int showMessage(const MessageRequest& request);
    // Shows a save-file dialog through the backend, the active form kept as for a message box.
    std::optional<SaveFileChoice> askSaveFile(const SaveFileRequest& request);
    // The backend's print preview of the report; the active form is the same one afterwards.
    void showPrintPreview(const Report& report);

    // Destroys the form once the current user action has ended (at the end of the outermost dispatch).
    // Its name is given up at once: findComponent no longer finds it, and a new form may take the name.
    void release(Form& form);
    // Destroys the released forms now (when no dispatch is running).
    void processReleases();

    Signal<Form&> formAdded;
    Signal<Form*> activeFormChanged;
    Signal<int> cursorChanged;

private:
    friend class Form;

    void keepModalFormOpen();
    void formCreated(Form& form);
    void activateForm(Form& form);
    void returnTo(Form* form);
    void formHidden(Form& form);
    void formDestroyed(Form& form);
    void pushModal(Form& form);
    void popModal(Form& form);
    void setActiveForm(Form* form);

    Backend* m_backend;
    Application* m_previous = nullptr;
    std::string m_title;
    Form* m_mainForm = nullptr;
    Form* m_activeForm = nullptr;
    Form* m_activeMdiChild = nullptr;
    std::vector<Form*> m_modalForms;
    std::vector<Form*> m_released;
    int m_cursor = 0;
    bool m_busy = false;
    int m_dispatchDepth = 0;
};

} // namespace pqv::ui
