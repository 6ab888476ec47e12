/*
 * Runs user actions against the form model and tracks which form has the input. An action goes
 * through dispatch(), which stops standard exceptions, finishes a modal form whose result was set,
 * and destroys released forms after the outermost action. Message boxes, save dialogs and previews
 * go to the backend, after which returnTo() makes the earlier form active again. The main, active,
 * modal and released forms are held as plain pointers, so formDestroyed() has to clear a dying
 * form from each of them.
 */
#include "toolkit/ui/Application.h"

#include "toolkit/data/Abort.h"
#include "toolkit/ui/Backend.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/FormWatch.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::ui {

namespace {
Application* currentApplication = nullptr;
}

const char* messageKindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return "Information";
    case MessageKind::Warning:
        return "Warning";
    case MessageKind::Error:
        return "Error";
    case MessageKind::Confirmation:
        return "Confirmation";
    }
    return "Information";
}

// Applications nest like a stack: creating B while A is current makes B current, and destroying B
// then makes A current again.
Application::Application(Backend& backend)
    : m_backend(&backend)
    , m_previous(currentApplication) {
    currentApplication = this;
}

// The components go first, while this object's own members still exist; the base class destructor
// runs only after those members are gone.
Application::~Application() {
    destroyComponents();
    if (currentApplication == this)
        currentApplication = m_previous;
}

Application& Application::instance() {
    if (!currentApplication)
        throw std::logic_error("Nenhuma aplicação foi criada.");
    return *currentApplication;
}

Application* Application::current() {
    return currentApplication;
}

std::vector<Form*> Application::forms() const {
    std::vector<Form*> result;
    for (Component* component : components()) {
        if (auto* form = dynamic_cast<Form*>(component))
            result.push_back(form);
    }
    return result;
}

Form* Application::activeForm() const {
    if (!m_modalForms.empty())
        return m_modalForms.back();
    return m_activeForm;
}

void Application::setCursor(int cursor) {
    if (cursor == m_cursor)
        return;
    // Stored before the backend and the listeners are called, so that cursor() already gives them
    // the new value.
    m_cursor = cursor;
    m_backend->setCursor(cursor);
    cursorChanged.notify(cursor);
}

void Application::setBusyAnimation(bool visible) {
    m_busy = visible;
    m_backend->setBusyAnimation(visible);
}

void Application::dispatch(const std::function<void()>& action) {
    struct Depth {
        int& depth;
        explicit Depth(int& d)
            : depth(d) {
            ++depth;
        }
        ~Depth() { --depth; }
    };
    {
        // The inner block ends before the release check, so the depth is already lowered there.
        // With one dispatch inside another the depth goes 1, 2, 1, 0, and only the outer one
        // reaches processReleases(). An exception that is not caught here still lowers the depth
        // but skips the releases.
        Depth depth(m_dispatchDepth);
        try {
            action();
            // As the modal loop of the original platform does after every message: a modal result set
            // by this action closes the innermost modal form.
            if (Form* modal = modalForm(); modal && modal->modalResult() != 0)
                modal->finishModal();
        } catch (const data::Abort&) {
            // The silent abort ends the action without a word.
            keepModalFormOpen();
        } catch (const std::exception& error) {
            // Cleared before the error box opens, because a dispatch run while the box waits would
            // otherwise find the result and finish the form.
            keepModalFormOpen();
            showException(error);
        }
    }
    if (m_dispatchDepth == 0)
        processReleases();
}

// An action that failed after setting the modal result of the innermost modal form has not chosen:
// the form stays open, and a later action cannot close it with that result.
void Application::keepModalFormOpen() {
    // A form whose modal loop is already finished keeps its result.
    if (Form* modal = modalForm(); modal && !modal->modalFinished())
        modal->setModalResult(0);
}

// "Falha" becomes "Falha." because 'a' sorts after '.', while "Falha!" stays as it is. The cast
// matters for UTF-8: the last byte of "ã" would be negative where char is signed, and would get no
// full stop.
std::string Application::errorText(const std::string& message) {
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

void Application::showException(const std::exception& error) {
    // The handler replaces the box entirely and receives the exception itself, without the full
    // stop of errorText().
    if (onException) {
        onException(error);
        return;
    }
    MessageRequest request;
    request.kind = MessageKind::Error;
    // Every error box of the system has the caption of its kind, as messageDlg gives the checks' errors.
    request.caption = kindCaption(MessageKind::Error);
    request.text = errorText(error.what());
    request.buttons = { "OK" };
    showMessage(request);
}

int Application::showMessage(const MessageRequest& request) {
    // The form is read back from the watch only after the backend returns; returnTo() does nothing
    // for null or a hidden form.
    const FormWatch previous(activeForm());
    int answer = m_backend->showMessage(request);
    returnTo(previous.form());
    return answer;
}

std::optional<SaveFileChoice> Application::askSaveFile(const SaveFileRequest& request) {
    const FormWatch previous(activeForm());
    auto choice = m_backend->askSaveFile(request);
    returnTo(previous.form());
    return choice;
}

void Application::showPrintPreview(const Report& report) {
    const FormWatch previous(activeForm());
    m_backend->showPrintPreview(report);
    returnTo(previous.form());
}

void Application::release(Form& form) {
    // The name is free at once, so that the same action can create the form again under it.
    form.setName({});
    if (std::find(m_released.begin(), m_released.end(), &form) == m_released.end())
        m_released.push_back(&form);
}

// Each form leaves the list before its onDestroy runs, and the list is read afresh on each pass,
// since handlers may release more forms and formDestroyed() erases entries.
void Application::processReleases() {
    while (!m_released.empty()) {
        Form* form = m_released.front();
        m_released.erase(m_released.begin());
        if (form->onDestroy)
            form->onDestroy(*form);
        if (Component* owner = form->owner())
            owner->destroyComponent(*form);
    }
}

// Listeners of formAdded hear of the form before created() runs, so also of one whose creation
// then fails.
void Application::formCreated(Form& form) {
    formAdded.notify(form);
    try {
        form.created();
    } catch (...) {
        destroyComponent(form);
        throw;
    }
}

void Application::setActiveForm(Form* form) {
    if (form == m_activeForm)
        return;
    m_activeForm = form;
    activeFormChanged.notify(form);
}

void Application::activateForm(Form& form) {
    bool changed = false;
    if (form.formStyle() == FormStyle::MdiChild) {
        // Compared before the pointer is overwritten, so that onActivate runs only on a real
        // change. Under a modal form the child becomes the active child, but m_activeForm stays.
        changed = m_activeMdiChild != &form;
        m_activeMdiChild = &form;
        if (m_modalForms.empty())
            setActiveForm(&form);
    } else {
        changed = m_activeForm != &form;
        setActiveForm(&form);
    }
    if (changed && form.onActivate)
        form.onActivate(form);
}

void Application::returnTo(Form* form) {
    if (!form || !form->visible())
        return;
    // A form in the modal stack needs no change here, since activeForm() answers from the stack
    // first.
    if (std::find(m_modalForms.begin(), m_modalForms.end(), form) == m_modalForms.end())
        setActiveForm(form);
    // Coming back from a modal window activates a top-level form again; a multiple-document child stays
    // the active child and hears nothing.
    if (form->formStyle() != FormStyle::MdiChild && form->onActivate)
        form->onActivate(*form);
}

// The active child is replaced first because the choice of the next active form depends on it. The
// loop does not stop at a match, so the last visible child in forms() order wins.
void Application::formHidden(Form& form) {
    if (m_activeMdiChild == &form) {
        m_activeMdiChild = nullptr;
        for (Form* other : forms()) {
            if (other != &form && other->formStyle() == FormStyle::MdiChild && other->visible())
                m_activeMdiChild = other;
        }
    }
    if (m_activeForm == &form) {
        Form* next = nullptr;
        if (m_activeMdiChild)
            next = m_activeMdiChild;
        else if (m_mainForm && m_mainForm != &form && m_mainForm->visible())
            next = m_mainForm;
        setActiveForm(next);
    }
}

// Unlike formHidden(), this picks no successor: the active form becomes null.
void Application::formDestroyed(Form& form) {
    if (m_mainForm == &form)
        m_mainForm = nullptr;
    if (m_activeMdiChild == &form)
        m_activeMdiChild = nullptr;
    if (m_activeForm == &form)
        setActiveForm(nullptr);
    m_modalForms.erase(std::remove(m_modalForms.begin(), m_modalForms.end(), &form), m_modalForms.end());
    m_released.erase(std::remove(m_released.begin(), m_released.end(), &form), m_released.end());
}

void Application::pushModal(Form& form) {
    m_modalForms.push_back(&form);
}

// Removes by identity rather than from the back, so modal forms may end in another order than they
// began.
void Application::popModal(Form& form) {
    m_modalForms.erase(std::remove(m_modalForms.begin(), m_modalForms.end(), &form), m_modalForms.end());
}

} // namespace pqv::ui
