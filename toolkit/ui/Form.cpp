/*
 * Runs a window's focus, visibility and closing, including its modal loop. Focus changes go
 * through moveFocus(), which fires exit and enter events around the change of m_activeControl. A
 * modeless form closes directly in close(), whereas a modal one only records a result that
 * finishModal() later turns into close events and the end of the loop started by showModal().
 * Event handlers can call back into the form at many points, so the code rechecks its state after
 * them.
 */
#include "toolkit/ui/Form.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Backend.h"
#include "toolkit/ui/DialogCommand.h"
#include "toolkit/ui/FormWatch.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::ui {

Form::Form() {
    setVisible(false);
    setTabStop(false);
}

Form::~Form() {
    // Done here while this form's own members still exist; a base-class destructor runs only after
    // they are gone.
    destroyComponents();
    // The pointer is tested because a form can be destroyed when there is no current application.
    if (Application* app = Application::current())
        app->formDestroyed(*this);
}

void Form::setFormStyle(FormStyle style) {
    if (style == m_formStyle)
        return;
    m_formStyle = style;
    notifyChanged(ControlChange::Window);
}

void Form::setWindowState(WindowState state) {
    if (state == m_windowState)
        return;
    m_windowState = state;
    notifyChanged(ControlChange::Window);
}

void Form::setMenu(MainMenu* menu) {
    if (menu == m_menu)
        return;
    m_menu = menu;
    notifyChanged(ControlChange::Items);
}

void Form::setActiveControl(Control* control) {
    if (!control) {
        if (m_activeControl) {
            Control* old = m_activeControl;
            // Cleared before the notifications, so observers that ask for the active control
            // already see none.
            m_activeControl = nullptr;
            old->notifyChanged(ControlChange::Focus);
            notifyChanged(ControlChange::Focus);
        }
        return;
    }
    // A control of another form is refused, since m_activeControl must point into this form's own
    // tree.
    if (control->form() != this)
        throw std::invalid_argument("O controle \"" + control->name() + "\" não está neste formulário.");
    control->setFocus();
}

// Walks depth first, placing a parent before its children. Children are visited even when the
// parent itself takes no focus, so edits inside a group box are still found.
void Form::collectFocusOrder(const Control& parent, std::vector<Control*>& result) const {
    for (Control* child : parent.childrenInTabOrder()) {
        if (child->acceptsFocus())
            result.push_back(child);
        collectFocusOrder(*child, result);
    }
}

std::vector<Control*> Form::focusOrder() const {
    std::vector<Control*> result;
    collectFocusOrder(*this, result);
    return result;
}

void Form::selectNext(bool forward) {
    auto order = focusOrder();
    int count = static_cast<int>(order.size());
    if (count == 0)
        return;
    // The order can hold controls that Tab must pass over. They stay in the list so that a focused
    // one still gives the search its starting position.
    auto isCandidate = [](Control* c) {
        return c->tabStop() && c->canFocus();
    };
    auto it = std::find(order.begin(), order.end(), m_activeControl);
    int position = it == order.end() ? -1 : static_cast<int>(it - order.begin());
    // Tries each control once, wrapping at the ends. With four controls and position 0, going back
    // gives (0 - 1) % 4 = -1, then +4 makes index 3. The last step returns to the starting
    // control, so a sole candidate keeps the focus. Without a starting position the search begins
    // at the first control, or at the last when going backwards.
    for (int step = 1; step <= count; ++step) {
        int index;
        if (position < 0)
            index = forward ? step - 1 : count - step;
        else
            index = ((position + (forward ? step : -step)) % count + count) % count;
        if (isCandidate(order[static_cast<std::size_t>(index)])) {
            if (order[static_cast<std::size_t>(index)] != m_activeControl)
                moveFocus(order[static_cast<std::size_t>(index)]);
            return;
        }
    }
}

void Form::selectFirst() {
    for (Control* control : focusOrder()) {
        if (control->tabStop() && control->canFocus()) {
            moveFocus(control);
            return;
        }
    }
}

namespace {

// The first command of the form, in tab order, that can be pressed and has the role.
Control* findCommand(const Control& parent, bool (DialogCommand::*role)() const) {
    for (Control* child : parent.childrenInTabOrder()) {
        // A DialogCommand is not itself a Control, so the role is found by a cast across the class
        // hierarchy. A disabled or hidden command is passed over and the search continues, so a
        // later one with the same role can take the key.
        if (auto* command = dynamic_cast<DialogCommand*>(child);
            command && (command->*role)() && child->isEnabledInTree() && child->isVisibleInTree())
            return child;
        if (Control* inside = findCommand(*child, role))
            return inside;
    }
    return nullptr;
}

} // namespace

bool Form::dialogKey(int key) {
    if (key == Key::Return) {
        // A focused command wins even when another is marked as default, so Enter presses the
        // button the user is on.
        Control* focusedCommand = dynamic_cast<DialogCommand*>(m_activeControl) ? m_activeControl : nullptr;
        Control* command = focusedCommand ? focusedCommand : findCommand(*this, &DialogCommand::isDefault);
        if (!command)
            return false;
        command->click();
        return true;
    }
    if (key != Key::Escape)
        return false;
    // Unlike Enter, Escape ignores which command has the focus.
    if (Control* command = findCommand(*this, &DialogCommand::isCancel)) {
        command->click();
        return true;
    }
    if (!m_modal)
        return false;
    close();
    return true;
}

void Form::moveFocus(Control* target) {
    Control* from = m_activeControl;
    if (from == target)
        return;
    // Collects the controls being left, from the old one upwards, stopping at the first that also
    // contains the target. Moving from A to B inside one group box leaves only A; moving to
    // another group box leaves A and then its box.
    std::vector<Control*> exits;
    for (Control* c = from; c && c != this; c = c->parent()) {
        if (target && c->contains(*target))
            break;
        exits.push_back(c);
    }
    std::vector<Control*> enters;
    for (Control* c = target; c && c != this; c = c->parent()) {
        if (from && c->contains(*from))
            break;
        enters.push_back(c);
    }
    // Collected from the inside out, but enter events run from the outermost container inwards.
    std::reverse(enters.begin(), enters.end());

    for (Control* c : exits) {
        // An exit handler may itself move the focus, which enters this function again with the
        // same starting control. Skipping exits already running prevents endless recursion.
        if (m_exiting.count(c))
            continue;
        m_exiting.insert(c);
        try {
            c->doExit();
        } catch (...) {
            // Without this, a handler that threw once would be skipped on later moves, and its
            // check would no longer hold the focus.
            m_exiting.erase(c);
            throw;
        }
        m_exiting.erase(c);
        // An exit event that moved the focus elsewhere has ended this move.
        if (m_activeControl != from)
            return;
    }
    // Changed only after all exits have passed, so a throwing exit leaves the focus where it was.
    m_activeControl = target;
    if (from)
        from->notifyChanged(ControlChange::Focus);
    if (target)
        target->notifyChanged(ControlChange::Focus);
    notifyChanged(ControlChange::Focus);
    for (Control* c : enters) {
        c->doEnter();
        // An enter handler moved the focus on, so the remaining enter events of this move no
        // longer apply.
        if (m_activeControl != target)
            return;
    }
}

// Drops references to a control leaving the form. If it holds the focused control, focus is
// cleared without exit events.
void Form::controlLeaving(Control& control) {
    m_exiting.erase(&control);
    if (m_activeControl && control.contains(*m_activeControl)) {
        m_activeControl = nullptr;
        notifyChanged(ControlChange::Focus);
    }
}

void Form::created() {
    if (onCreate)
        onCreate(*this);
    // The visibility test avoids a second onShow when onCreate has already shown the form.
    if (m_formStyle == FormStyle::MdiChild && !visible()) {
        setVisible(true);
        if (onShow)
            onShow(*this);
    }
}

void Form::show() {
    auto& app = Application::instance();
    if (!visible()) {
        setVisible(true);
        if (onShow)
            onShow(*this);
    }
    notifyChanged(ControlChange::Window);
    app.activateForm(*this);
    // Visibility is tested again because handlers run above may have hidden the form; a focus they
    // set is kept.
    if (!m_activeControl && visible())
        selectFirst();
}

void Form::hide() {
    if (!visible())
        return;
    // A modeless child window may be minimized or freed but not hidden, so an onClose that chooses
    // Hide for a visible one also ends in this exception.
    if (m_formStyle == FormStyle::MdiChild && !m_modal)
        throw std::logic_error("Não é possível ocultar uma janela filha.");
    setVisible(false);
    if (onHide)
        onHide(*this);
    Application::instance().formHidden(*this);
}

// The action arrives holding the default and onClose may replace it. onClose is not run when the
// query refuses; either a refusal or CloseAction::None keeps the form open.
bool Form::runCloseEvents(CloseAction& action) {
    bool canClose = true;
    if (onCloseQuery)
        onCloseQuery(*this, canClose);
    if (!canClose)
        return false;
    if (onClose)
        onClose(*this, action);
    return action != CloseAction::None;
}

void Form::applyCloseAction(CloseAction action) {
    auto& app = Application::instance();
    switch (action) {
    case CloseAction::None:
        return;
    case CloseAction::Hide:
        hide();
        break;
    case CloseAction::Minimize:
        setWindowState(WindowState::Minimized);
        break;
    case CloseAction::Free:
        // Bypasses hide(), which would reject a child window, so onHide does not run when a
        // modeless form is freed.
        if (visible()) {
            setVisible(false);
            app.formHidden(*this);
        }
        app.release(*this);
        break;
    }
    // Still uses the form after release(), which relies on destruction waiting until the current
    // user action has finished.
    windowClosed.notify(*this);
}

bool Form::close() {
    if (m_modal) {
        // A modal form closes through its loop, with the close events run there.
        setModalResult(ModalResult::Cancel);
        return true;
    }
    CloseAction action = m_formStyle == FormStyle::MdiChild ? CloseAction::Minimize : CloseAction::Hide;
    if (!runCloseEvents(action))
        return false;
    applyCloseAction(action);
    return true;
}

void Form::setModalResult(int result) {
    if (result == m_modalResult)
        return;
    m_modalResult = result;
    notifyChanged(ControlChange::Window);
}

bool Form::finishModal() {
    // Once the form has closed, further calls return at once, so the close events do not run
    // twice.
    if (!m_modal || m_modalClosed)
        return true;
    if (m_modalResult == ModalResult::None)
        return false;
    CloseAction action = CloseAction::Hide;
    bool accepted = false;
    try {
        accepted = runCloseEvents(action);
    } catch (...) {
        // The result is cleared so that the next user input does not start the closing again by
        // itself; a new result has to be set first.
        m_modalResult = ModalResult::None;
        throw;
    }
    if (!accepted) {
        m_modalResult = ModalResult::None;
        notifyChanged(ControlChange::Window);
        return false;
    }
    m_modalClosed = true;
    // Only remembered here, because the modal loop is still using the form; showModal() releases
    // it after the loop.
    m_freeAfterModal = action == CloseAction::Free;
    notifyChanged(ControlChange::Window);
    return true;
}

int Form::showModal() {
    auto& app = Application::instance();
    if (m_modal || visible())
        throw std::logic_error("Não é possível mostrar de forma modal uma janela já visível.");
    const int savedCursor = app.cursor();
    // The previously active form may be destroyed during the loop, so it is held through a watch
    // and not as a bare pointer.
    const FormWatch previous(app.activeForm());
    m_modalResult = ModalResult::None;
    m_modal = true;
    m_modalClosed = false;
    m_freeAfterModal = false;
    app.pushModal(*this);
    notifyChanged(ControlChange::Window);

    // Shared by the normal and the failing exit; after an exception onHide is not run. Release
    // comes last because the steps before it still use the form.
    auto endModal = [&](bool runEvents) {
        m_modal = false;
        app.popModal(*this);
        if (visible()) {
            // hide() would not do here: with m_modal already false it throws for a child window.
            setVisible(false);
            if (runEvents && onHide)
                onHide(*this);
            app.formHidden(*this);
        }
        app.setCursor(savedCursor);
        notifyChanged(ControlChange::Window);
        windowClosed.notify(*this);
        if (m_freeAfterModal)
            app.release(*this);
    };

    try {
        app.setCursor(Cursor::Default);
        show();
        app.backend().runModal(*this);
        // A loop that ended without a choice or an accepted close counts as Cancel, so callers do
        // not receive None.
        if (!m_modalClosed && m_modalResult == ModalResult::None)
            m_modalResult = ModalResult::Cancel;
    } catch (...) {
        endModal(false);
        throw;
    }
    // Copied before endModal(), whose handlers could change the result and which may release the
    // form.
    const int result = m_modalResult;
    endModal(true);
    app.returnTo(previous.form());
    return result;
}

void Form::repaint() {
    Application::instance().backend().repaint(*this);
}

bool Form::active() const {
    Application* app = Application::current();
    return app && app->activeForm() == this;
}

} // namespace pqv::ui
