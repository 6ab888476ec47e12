#pragma once

#include "toolkit/ui/ShiftState.h"

#include <string>
#include <string_view>

namespace pqv::ui {

class Application;
class CheckListBox;
class Control;
class CustomEdit;
class DBGrid;
class DBNavigator;
enum class NavigateButton;
class Form;
class MenuItem;
class PageControl;
class TabSheet;

// The user at the keyboard and mouse. Every call is one user action, run inside the application's
// dispatch (so an exception ends that action and is shown, an abort is silent). The Qt skin, tests and
// scenario scripts drive the model only through these calls.
//
// A control the user cannot reach does nothing: disabled or hidden (itself or a parent), or on another
// form while a modal form is open.
class UserInput {
public:
    explicit UserInput(Application& application);

    // Clicks the control: a control that takes the focus gets it first (a refused exit ends the click),
    // then the control's own click (a check box toggles, a radio button checks, a button runs onClick).
    void click(Control& control);
    // The second click of a double-click on the control (the first one was a click, or a cell's
    // selectCell): runs onDblClick when the control is reachable and, taking the focus, has it.
    void doubleClick(Control& control);
    // Moves the focus to the control, as clicking into it or tabbing to it does.
    void focus(Control& control);
    // Presses a key on the focused control of the active form: Ctrl+F4 closes the active
    // multiple-document child, then menu shortcuts, Tab moves the focus unless the control takes it
    // (then Ctrl+Tab moves it), else onKeyDown, the control's own reaction, and for keys that type a
    // character (Backspace, Enter, Escape, Space) onKeyPress and its own reaction.
    void pressKey(int key, ShiftState shift = {});
    // Focuses the control (when it is not focused yet), then presses the key.
    void pressKey(Control& control, int key, ShiftState shift = {});
    // Types UTF-8 text into the focused control, one character after the other; each character is a key
    // (onKeyDown with its key code) followed by the character (onKeyPress). "\n" is Enter.
    void typeText(std::string_view text);
    // Focuses the control (when it is not focused yet; entering selects its text), then types.
    void type(Control& control, std::string_view text);
    // Puts the caret (length 0) or a selection with the mouse in the focused edit or memo.
    void placeCaret(CustomEdit& edit, int start, int length = 0);
    void chooseMenu(MenuItem& item);
    void selectTab(PageControl& pageControl, TabSheet& page);
    // Clicks the check box of an item of a check list: the list takes the focus, then the mark turns over.
    void toggleCheck(CheckListBox& list, int index);
    // The close box of the form.
    void closeForm(Form& form);
    // The user quits the program (its "Sair", the main window's close box): every open form closes
    // through its own close handling, as its close box closes it, the most recently opened first. True
    // when all have closed and the program may end; false when one stayed open (its close refused it, or
    // raised and the error is shown), the forms after it left open too, or while a modal form is open.
    bool quit();
    // In a data-aware grid: clicks the cell (row from 0, column index in the grid's columns), and chooses an
    // entry of the current column's pick list.
    void selectCell(DBGrid& grid, int row, int column);
    void choosePickItem(DBGrid& grid, std::string_view item);
    // The drop-down button of the current cell opens its pick list; a click elsewhere closes it.
    void dropDownPickList(DBGrid& grid);
    void closePickList(DBGrid& grid);
    // Clicks a button of a navigator (it does not take the focus).
    void clickNavigator(DBNavigator& navigator, NavigateButton button);

private:
    bool reachable(const Control& control) const;
    bool bringToFocus(Control& control);
    void deliverKey(int key, ShiftState shift);
    // One key with the character it types (0 for none), through the same steps as a pressed key.
    void deliverStroke(int key, ShiftState shift, char32_t ch);
    void deliverCharacter(Control& target, char32_t ch);

    Application& m_application;
};

} // namespace pqv::ui
