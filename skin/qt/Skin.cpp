/*
 * Ties the forms of the application to their Qt views and routes input between them. The
 * application's signals drive addForm and activeFormChanged, a form's own destroying signal drives
 * removeForm, and m_forms holds the view and connection of each form that has a window. In the
 * other direction, eventFilter finds the form view around a widget and hands keys, text and clicks
 * to the control's view or to UserInput. Focus belongs to the model, so corrections to Qt's focus
 * are queued until Qt has finished its own change.
 */
#include "skin/qt/Skin.h"

#include "skin/qt/ControlView.h"
#include "skin/qt/FocusMark.h"
#include "skin/qt/FormView.h"
#include "skin/qt/KeyMapping.h"
#include "skin/qt/QtBackend.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>

#include <stdexcept>

namespace pqv::skin {

Skin::Skin(ui::Application& application, QtBackend& backend)
    : m_application(application)
    , m_backend(backend)
    , m_input(application) {
    backend.setWindows(this);
    m_formAddedId = application.formAdded.connect([this](ui::Form& form) { addForm(form); });
    m_activeFormId =
        application.activeFormChanged.connect([this](ui::Form* form) { activeFormChanged(form); });
    qApp->installEventFilter(this);
    m_focusMark = std::make_unique<FocusMark>([this](QWidget* widget) {
        // A control of one of the forms (not the form's own client area).
        FormView* view = formViewAt(widget);
        ControlView* control = view && view->attached() ? view->viewAt(widget) : nullptr;
        return control && &control->control() != &view->form();
    });
}

// The application and the forms still in m_forms must be alive here. The focus mark goes first
// because its test looks into m_forms; the connections are cut so that forms outliving the skin do
// not call back into it.
Skin::~Skin() {
    m_focusMark.reset();
    qApp->removeEventFilter(this);
    m_application.formAdded.disconnect(m_formAddedId);
    m_application.activeFormChanged.disconnect(m_activeFormId);
    for (auto& [form, entry] : m_forms) {
        form->destroying.disconnect(entry.destroyingId);
        delete entry.view;
    }
    m_forms.clear();
    if (m_backend.windows() == this)
        m_backend.setWindows(nullptr);
}

void Skin::showForms() {
    for (ui::Form* form : m_application.forms())
        addForm(*form);
}

void Skin::addForm(ui::Form& form) {
    // showForms can meet forms that already came in through formAdded; a second view and
    // connection would replace nothing and leak.
    if (m_forms.count(&form))
        return;
    Entry entry;
    // The form enters m_forms only after its view is built, so viewOf gives null for it during the
    // FormView constructor.
    entry.view = new FormView(*this, form);
    entry.destroyingId = form.destroying.connect(
        [this](ui::Component& component) { removeForm(static_cast<ui::Form&>(component)); });
    m_forms.emplace(&form, entry);
}

void Skin::removeForm(ui::Form& form) {
    auto it = m_forms.find(&form);
    if (it == m_forms.end())
        return;
    // The pointer is copied out before the entry is erased. From then on lookups no longer find
    // the view, though its widgets live a little longer.
    FormView* view = it->second.view;
    form.destroying.disconnect(it->second.destroyingId);
    m_forms.erase(it);
    // The view may be on the call stack (its close box started this): it goes once control returns to
    // the event loop, and listens to nothing until then.
    view->detach();
    view->deleteLater();
}

void Skin::activeFormChanged(ui::Form* form) {
    if (!form)
        return;
    if (FormView* view = viewOf(*form))
        view->windowChanged();
}

FormView* Skin::viewOf(const ui::Form& form) const {
    // The cast only matches the key type of the map; the form is not changed.
    auto it = m_forms.find(const_cast<ui::Form*>(&form));
    return it == m_forms.end() ? nullptr : it->second.view;
}

ControlView* Skin::viewOf(const ui::Control& control) const {
    ui::Form* form = control.form();
    FormView* view = form ? viewOf(*form) : nullptr;
    return view ? view->viewOf(&control) : nullptr;
}

QWidget* Skin::widgetOf(const ui::Control& control) const {
    ControlView* view = viewOf(control);
    return view ? view->widget() : nullptr;
}

QWidget* Skin::windowOf(const ui::Form& form) const {
    FormView* view = viewOf(form);
    return view ? view->window() : nullptr;
}

// Climbs the parents until one is the frame or subwindow of a form. The match is tested before
// isWindow, so a form that is itself a top-level window is found, while a message box parented to
// it ends the search with null and keeps its events.
FormView* Skin::formViewAt(QWidget* widget) const {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        for (const auto& [form, entry] : m_forms) {
            if (entry.view->frame() == w || (entry.view->subWindow() && entry.view->subWindow() == w))
                return entry.view;
        }
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Works on the model's active form, which need not be the form whose widget received the event.
// The result is true on every path, so Qt's widgets in a form never act on a key press themselves.
bool Skin::keyPressed(QKeyEvent& event) {
    // The view of the focused control looks first.
    if (ui::Form* active = m_application.activeForm()) {
        if (ui::Control* control = active->activeControl()) {
            if (ControlView* view = viewOf(*control); view && view->keyPressed(event))
                return true;
        }
    }
    const ModelKey key = toModelKey(event);
    switch (key.kind) {
    case ModelKey::Kind::Text:
        m_input.typeText(key.text);
        return true;
    case ModelKey::Kind::Key:
        m_input.pressKey(key.key, key.shift);
        return true;
    case ModelKey::Kind::None:
        break;
    }
    return true;
}

bool Skin::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // All events of the application pass here, so the cheap test on the type comes before the walk
    // up the widget tree.
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::FocusIn && type != QEvent::InputMethod)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    FormView* view = formViewAt(widget);
    if (!view || !view->attached())
        return false;

    switch (type) {
    case QEvent::KeyPress:
        return keyPressed(static_cast<QKeyEvent&>(*event));
    case QEvent::InputMethod: {
        // Only finished text is typed: while an accent is being composed the commit string is
        // empty and nothing reaches the model; then "é" arrives as one commit.
        const QString text = static_cast<QInputMethodEvent&>(*event).commitString();
        if (!text.isEmpty())
            m_input.typeText(toUtf8(text));
        return true;
    }
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so it has to take the same path or
    // that press would bypass the model.
    case QEvent::MouseButtonDblClick: {
        ControlView* control = view->viewAt(widget);
        if (!control || &control->control() == &view->form())
            return false;
        // True keeps the press from Qt's widget; false lets it through.
        return control->mousePressed(widget, static_cast<QMouseEvent&>(*event));
    }
    case QEvent::FocusIn: {
        ControlView* control = view->viewAt(widget);
        ui::Control* focused = view->form().activeControl();
        if (control && &control->control() == focused)
            return false;
        // An accelerator (a label's or a group box's letter with Alt) is the user asking for that
        // control: the model moves its focus, or refuses.
        const bool byAccelerator = static_cast<QFocusEvent&>(*event).reason() == Qt::ShortcutFocusReason;
        if (byAccelerator && control && &control->control() != &view->form()) {
            // The control may be gone when the timer fires, so its name is kept and looked up
            // again instead of its pointer. With the view as context, nothing runs once the view
            // is deleted.
            const std::string name = control->control().name();
            QTimer::singleShot(0, view, [this, view, name] {
                if (auto* target = view->attached() ? view->form().findComponent<ui::Control>(name) : nullptr)
                    m_input.focus(*target);
                // Runs whether or not the model moved its focus, so Qt ends up where the model is.
                view->syncFocus();
            });
            return false;
        }
        // Qt moved its focus by itself (a window came back, a focused widget was hidden): the model's
        // focus is what counts.
        if (focused)
            QTimer::singleShot(0, view, [view] { view->syncFocus(); });
        return false;
    }
    default:
        return false;
    }
}

} // namespace pqv::skin
