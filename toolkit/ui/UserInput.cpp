/*
 * Turns simulated keyboard and mouse gestures into calls on the forms and controls of an
 * application. Each public method runs its work inside the application's dispatch, and most first
 * ask reachable() whether the user could get at the control, then bringToFocus() for the focus.
 * Pressed keys and typed text meet in deliverStroke(), which offers the stroke to window, menu,
 * dialog and focus handling in turn before the focused control sees it. No state is kept between
 * calls except the reference to the application, so the active form and focused control are looked
 * up afresh for each stroke.
 */
#include "toolkit/ui/UserInput.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/CheckListBox.h"
#include "toolkit/ui/CustomEdit.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/DBNavigator.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/FormWatch.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/MainMenu.h"
#include "toolkit/ui/MenuItem.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/TabSheet.h"
#include "toolkit/ui/Utf8.h"

#include <memory>
#include <vector>

namespace pqv::ui {

namespace {

// The character a key types, or 0. Keys with Ctrl or Alt type nothing.
char32_t characterOfKey(int key, ShiftState shift) {
    if (shift.has(Modifier::Ctrl) || shift.has(Modifier::Alt))
        return 0;
    switch (key) {
    case Key::Back:
        return U'\b';
    case Key::Return:
        return U'\r';
    case Key::Escape:
        return 0x1B;
    case Key::Space:
        return U' ';
    case Key::Tab:
        return U'\t';
    default:
        break;
    }
    // Letter key codes are the capital letters' own codes, so Shift only picks the case: 'A'
    // without Shift gives 65 - 65 + 97 = 97, 'a'.
    if (key >= 'A' && key <= 'Z')
        return static_cast<char32_t>(shift.has(Modifier::Shift) ? key : key - 'A' + 'a');
    if (key >= '0' && key <= '9')
        return static_cast<char32_t>(key);
    // Other keys, such as F4, type nothing when pressed. typeText() does not depend on this table,
    // because it hands its character to deliverStroke() itself.
    return 0;
}

bool isModifierKey(int key) {
    return key == Key::Shift || key == Key::Control || key == Key::Menu;
}

// Enter and Escape for the form's default and cancel buttons, unless the focused control takes them.
bool dispatchDialogKey(Form& form, int key, ShiftState shift) {
    if ((key != Key::Return && key != Key::Escape) || shift.has(Modifier::Ctrl) || shift.has(Modifier::Alt))
        return false;
    // The focused control has first claim on Enter and Escape; when it wants the key, false lets
    // the stroke go on to its key handlers.
    Control* target = form.activeControl();
    if (target && target->wantsDialogKey(key))
        return false;
    return form.dialogKey(key);
}

// Ctrl+F4 closes the active multiple-document child, as its window menu does, before anything else
// sees the key.
bool dispatchChildWindowKey(Form& form, int key, ShiftState shift) {
    // The modifiers are compared as a whole, so Ctrl+Shift+F4 does not match.
    if (key != Key::F4 || shift != ShiftState(Modifier::Ctrl) || form.formStyle() != FormStyle::MdiChild)
        return false;
    form.close();
    // The key counts as used even when the form refuses to close, so no control receives it.
    return true;
}

// Tab moves the focus unless the control takes it (a grid that moves between its cells); there Ctrl+Tab
// moves it, so that no control keeps the focus for ever. Elsewhere Ctrl+Tab is the control's (a page
// control turns its pages).
bool movesFocus(const Control& target, int key, ShiftState shift) {
    if (key != Key::Tab || shift.has(Modifier::Alt))
        return false;
    // Plain Tab moves the focus when the control does not want Tab (false == false), and Ctrl+Tab
    // when it does (true == true). In the two mixed cases the key goes to the control.
    return shift.has(Modifier::Ctrl) == target.wantsTab();
}

// Menu shortcuts of the active form, and for a multiple-document child those of the main window.
bool dispatchShortCut(Application& app, Form& form, int key, ShiftState shift) {
    // Pressing Ctrl, Shift or Alt alone is only the start of a combination and is not looked up in
    // the menus.
    if (isModifierKey(key))
        return false;
    int value = shortCut(key, shift);
    if (form.menu() && form.menu()->dispatchShortCut(value))
        return true;
    Form* main = app.mainForm();
    // The child's own menu was asked first, so it wins when both menus define the shortcut.
    // Leaving out the form itself avoids asking the same menu twice.
    if (form.formStyle() == FormStyle::MdiChild && main && main != &form && main->menu())
        return main->menu()->dispatchShortCut(value);
    return false;
}

} // namespace

UserInput::UserInput(Application& application)
    : m_application(application) {}

bool UserInput::reachable(const Control& control) const {
    Form* form = control.form();
    if (!form || !form->visible())
        return false;
    Form* modal = m_application.modalForm();
    if (modal && form != modal)
        return false;
    return control.isEnabledInTree() && control.isVisibleInTree();
}

// Callers check reachable() first, which guarantees that the control has a form. The result is
// read back from the control after the move, because an exit handler may refuse to let the focus
// go.
bool UserInput::bringToFocus(Control& control) {
    Form* form = control.form();
    if (form != m_application.activeForm())
        form->show();
    if (!control.focused())
        form->moveFocus(&control);
    return control.focused();
}

void UserInput::click(Control& control) {
    m_application.dispatch([&] {
        if (!reachable(control))
            return;
        if (control.focusOnClick()) {
            if (!bringToFocus(control))
                return;
        } else if (control.form() != m_application.activeForm()) {
            // A control that takes no focus on a click still brings its form forward, without a
            // focus move being requested.
            control.form()->show();
        }
        control.performClick();
    });
}

void UserInput::doubleClick(Control& control) {
    m_application.dispatch([&] {
        // The first click should have left the focus here. If it was refused then, the
        // double-click does nothing instead of trying again.
        if (!reachable(control) || (control.focusOnClick() && !control.focused()))
            return;
        if (control.onDblClick)
            control.onDblClick(control);
    });
}

void UserInput::focus(Control& control) {
    m_application.dispatch([&] {
        if (reachable(control) && control.canFocus())
            bringToFocus(control);
    });
}

void UserInput::deliverCharacter(Control& target, char32_t ch) {
    if (target.onKeyPress)
        target.onKeyPress(target, ch);
    // A handler that sets the character to 0 discards it, and the control's own reaction is
    // skipped.
    if (ch != 0)
        target.keyPress(ch);
}

void UserInput::deliverKey(int key, ShiftState shift) {
    deliverStroke(key, shift, characterOfKey(key, shift));
}

void UserInput::deliverStroke(int key, ShiftState shift, char32_t ch) {
    Form* form = m_application.activeForm();
    if (!form)
        return;
    // While a modal form is open, Ctrl+F4 is not treated as a window command and passes on as an
    // ordinary key.
    if (!m_application.modalForm() && dispatchChildWindowKey(*form, key, shift))
        return;
    // Shortcuts come before dialog keys, so a menu item bound to Enter or Escape would win over
    // the default or cancel button.
    if (dispatchShortCut(m_application, *form, key, shift) || dispatchDialogKey(*form, key, shift))
        return;
    Control* target = form->activeControl();
    if (!target || !target->isEnabledInTree() || !target->isVisibleInTree())
        return;
    if (movesFocus(*target, key, shift)) {
        form->selectNext(!shift.has(Modifier::Shift));
        return;
    }
    // The handler works on a copy, which it may replace or set to 0 to suppress keyDown(); the
    // character in ch is unaffected.
    int filtered = key;
    if (target->onKeyDown)
        target->onKeyDown(*target, filtered, shift);
    if (filtered != 0)
        target->keyDown(filtered, shift);
    // The character of the key was queued with it: it follows even when the key was discarded.
    if (ch != 0)
        deliverCharacter(*target, ch);
}

void UserInput::pressKey(int key, ShiftState shift) {
    m_application.dispatch([&] { deliverKey(key, shift); });
}

void UserInput::pressKey(Control& control, int key, ShiftState shift) {
    bool ready = false;
    // Focusing is a dispatch of its own. If an exit handler raises, ready stays false and the key
    // is not sent to whichever control kept the focus.
    m_application.dispatch(
        [&] { ready = reachable(control) && control.canFocus() && bringToFocus(control); });
    if (ready)
        pressKey(key, shift);
}

void UserInput::typeText(std::string_view text) {
    for (char32_t ch : toUtf32(text)) {
        // Enter types '\r' in characterOfKey() as well, so line breaks in text reach handlers as
        // the same character.
        if (ch == U'\n')
            ch = U'\r';
        KeyStroke stroke = keyForCharacter(ch);
        // With one dispatch per character, an error raised by one ends that stroke only and the
        // following ones are still typed. If a handler moves the focus midway, the rest goes to
        // the newly focused control.
        m_application.dispatch([&] { deliverStroke(stroke.key, stroke.shift, ch); });
    }
}

void UserInput::type(Control& control, std::string_view text) {
    bool ready = false;
    m_application.dispatch(
        [&] { ready = reachable(control) && control.canFocus() && bringToFocus(control); });
    if (ready)
        typeText(text);
}

void UserInput::placeCaret(CustomEdit& edit, int start, int length) {
    m_application.dispatch([&] {
        // Unlike most mouse actions here, this does not fetch the focus: the edit must already
        // have it, or nothing happens.
        if (reachable(edit) && edit.focused())
            edit.selectByMouse(start, length);
    });
}

void UserInput::chooseMenu(MenuItem& item) {
    m_application.dispatch([&] {
        // An item whose owner is not a form gives null here, so it cannot be chosen while a modal
        // form is open.
        auto* form = dynamic_cast<Form*>(item.owner());
        Form* modal = m_application.modalForm();
        if (modal && form != modal)
            return;
        if (item.isSeparator() || !item.visible() || !item.isEnabledInTree())
            return;
        item.click();
    });
}

void UserInput::selectTab(PageControl& pageControl, TabSheet& page) {
    m_application.dispatch([&] {
        // A tab the user cannot choose does nothing at all: not even the focus moves.
        if (!reachable(pageControl) || !pageControl.selectableByUser(page))
            return;
        // A page control that cannot take the focus still turns its page, but one that can must
        // get it first: a refused exit keeps the old page.
        if (pageControl.canFocus()) {
            if (!bringToFocus(pageControl))
                return;
        }
        pageControl.selectByUser(page);
    });
}

void UserInput::toggleCheck(CheckListBox& list, int index) {
    m_application.dispatch([&] {
        if (!reachable(list) || !bringToFocus(list))
            return;
        list.toggle(index);
    });
}

void UserInput::closeForm(Form& form) {
    m_application.dispatch([&] {
        Form* modal = m_application.modalForm();
        if (modal && &form != modal)
            return;
        if (form.visible())
            form.close();
    });
}

bool UserInput::quit() {
    bool closed = false;
    m_application.dispatch([&] {
        if (m_application.modalForm())
            return;
        // A close may free other forms: each is held by a watch until its turn.
        std::vector<std::unique_ptr<FormWatch>> open;
        for (Form* form : m_application.forms()) {
            // The main form is left out; a true result tells the caller that the others have
            // closed.
            if (form != m_application.mainForm())
                open.push_back(std::make_unique<FormWatch>(form));
        }
        // Walks the list backwards: with A, B and C listed in that order, C closes first. If B
        // then refuses, A is not asked and the result is false.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            Form* form = (*it)->form();
            // A null form was freed by an earlier close and is skipped, as are hidden forms.
            if (form && form->visible() && !form->close())
                return;
        }
        // Reached only when no close refused or raised, since an exception ends the dispatch
        // before this line.
        closed = true;
    });
    return closed;
}

void UserInput::selectCell(DBGrid& grid, int row, int column) {
    m_application.dispatch([&] {
        if (reachable(grid) && bringToFocus(grid))
            grid.selectCellByUser(row, column);
    });
}

void UserInput::choosePickItem(DBGrid& grid, std::string_view item) {
    m_application.dispatch([&] {
        if (reachable(grid) && bringToFocus(grid))
            grid.choosePickItemByUser(std::string(item));
    });
}

void UserInput::dropDownPickList(DBGrid& grid) {
    m_application.dispatch([&] {
        if (reachable(grid) && bringToFocus(grid))
            grid.dropDownPickList();
    });
}

void UserInput::closePickList(DBGrid& grid) {
    // Closing needs neither reachability nor focus, so an open list can be dismissed even when the
    // grid has since been disabled.
    m_application.dispatch([&] { grid.closePickList(); });
}

void UserInput::clickNavigator(DBNavigator& navigator, NavigateButton button) {
    m_application.dispatch([&] {
        if (reachable(navigator))
            navigator.clickButtonByUser(button);
    });
}

} // namespace pqv::ui
