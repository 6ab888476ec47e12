#pragma once

#include "toolkit/ui/Control.h"

#include <functional>
#include <set>

namespace pqv::ui {

class MainMenu;

enum class FormStyle {
    Normal,
    Dialog,   // a top-level window with a dialog border
    MdiChild, // a child window inside the main window; visible from its creation
    MdiForm,  // the main window that holds the children
};

enum class WindowState { Normal, Minimized, Maximized };

// What closing a form does; onClose may change it.
enum class CloseAction {
    None,     // stays open
    Hide,     // hidden (default of a normal form and of a modal one)
    Free,     // destroyed once the current user action has finished
    Minimize, // minimized (default of a multiple-document child)
};

// A window of the screen: it owns the screen's components and keeps the focused control.
//
// Life: Application::createForm constructs the form and runs created() (onCreate); a multiple-document
// child becomes visible then (onShow). show() makes it visible and active (onShow, onActivate) and, when
// nothing has the focus yet, focuses the first control in tab order. showModal() runs the backend's
// modal loop until a modal result is set and the form accepts to close, and returns that result, which
// stays valid when the form frees itself. close() runs onCloseQuery and onClose and carries out the
// action.
//
// Focus: a move from control A to control B runs A's exit, then the exit of every container A leaves
// (innermost first), then the enter of every container B enters (outermost first), then B's enter. An
// exception from an exit stops the move: the focus stays on A, and the exception goes on to the caller.
class Form : public Control {
public:
    Form();
    ~Form() override;

    FormStyle formStyle() const { return m_formStyle; }
    void setFormStyle(FormStyle style);
    WindowState windowState() const { return m_windowState; }
    void setWindowState(WindowState state);
    MainMenu* menu() const { return m_menu; }
    void setMenu(MainMenu* menu);

    Control* activeControl() const { return m_activeControl; }
    // Focuses the control as Control::setFocus does; null clears the focus without events.
    void setActiveControl(Control* control);
    // Moves the focus to the next (or previous) control in tab order that can take it, as Tab does.
    void selectNext(bool forward = true);
    void selectFirst();

    // Enter or Escape that the focused control does not take for itself: Enter presses the focused
    // button, else the default button; Escape presses the cancel button, else closes a modal form
    // without a choice, as its close box does. False when nothing took the key (it then goes on to
    // the focused control).
    bool dialogKey(int key);

    // Runs onCreate (Application::createForm calls it once, after construction).
    void created();
    void show();
    void hide();
    // True when the form closed (hidden, minimized or to be freed; for a modal form: its loop was told to
    // end), false when its onCloseQuery or onClose kept it open.
    bool close();
    int showModal();
    bool isModal() const { return m_modal; }
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result);
    // Called after each user input while the form is modal (the application's dispatch does it): when a
    // modal result is set, runs the close events; true once the form has closed, false while it stays
    // open. The backend's modal loop ends when modalFinished() is true (observers hear
    // ControlChange::Window when it becomes true).
    bool finishModal();
    bool modalFinished() const { return m_modalClosed; }
    // Asks the backend to repaint the form now.
    void repaint();
    bool active() const;

    std::function<void(Form& sender)> onCreate;
    std::function<void(Form& sender)> onShow;
    std::function<void(Form& sender)> onHide;
    std::function<void(Form& sender)> onActivate;
    std::function<void(Form& sender, bool& canClose)> onCloseQuery;
    std::function<void(Form& sender, CloseAction& action)> onClose;
    std::function<void(Form& sender)> onDestroy;

    // Heard when the form has closed (hidden, minimized, freed or ended its modal loop).
    Signal<Form&> windowClosed;

protected:
    bool showsInParent() const override { return visible(); }

private:
    friend class Control;
    friend class Application;
    friend class UserInput;

    void moveFocus(Control* target);
    void controlLeaving(Control& control);
    bool runCloseEvents(CloseAction& action);
    void applyCloseAction(CloseAction action);
    std::vector<Control*> focusOrder() const;
    void collectFocusOrder(const Control& parent, std::vector<Control*>& result) const;

    FormStyle m_formStyle = FormStyle::Normal;
    WindowState m_windowState = WindowState::Normal;
    MainMenu* m_menu = nullptr;
    Control* m_activeControl = nullptr;
    std::set<Control*> m_exiting; // controls whose exit events are running
    bool m_modal = false;
    bool m_modalClosed = false;
    bool m_freeAfterModal = false;
    int m_modalResult = 0;
};

} // namespace pqv::ui
