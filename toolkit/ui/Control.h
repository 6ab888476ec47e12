#pragma once

#include "toolkit/ui/Color.h"
#include "toolkit/ui/Component.h"
#include "toolkit/ui/ControlChange.h"
#include "toolkit/ui/Rect.h"
#include "toolkit/ui/ShiftState.h"
#include "toolkit/ui/Signal.h"

#include <functional>
#include <string>
#include <vector>

namespace pqv::ui {

class Form;

enum class Align { None, Top, Bottom, Left, Right, Client };

// A visible part of a form. A control sits in a parent control (a panel, a group box, a tab sheet, the
// form) and is drawn inside it; the enabled and visible flags of every parent govern the control.
//
// Input reaches a control only through UserInput (the skin, tests and scripts), inside the
// application's dispatch: a click runs performClick() (onClick for a plain control), a focus move runs
// the exit and enter events (see Form), and a key runs onKeyDown, then onKeyPress for characters, then
// the control's own behaviour in keyDown() and keyPress().
class Control : public Component {
public:
    Control();
    ~Control() override;

    Control* parent() const { return m_parent; }
    // Puts the control last in the new parent's children and tab order.
    void setParent(Control* parent);
    const std::vector<Control*>& children() const { return m_children; }
    // The form the control is on (the control itself for a form), or null while it has no form.
    Form* form() const;
    // True when `other` is this control or lies inside it.
    bool contains(const Control& other) const;

    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);
    // What a user reads on the control: its caption, or the edited text of an edit.
    virtual std::string text() const { return m_caption; }
    const std::string& hint() const { return m_hint; }
    void setHint(std::string hint);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    // This control and every parent are enabled.
    bool isEnabledInTree() const;
    // This control and every parent are shown, up to a form that is showing.
    bool isVisibleInTree() const;

    Align align() const { return m_align; }
    void setAlign(Align align);
    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    Color color() const { return m_color; }
    void setColor(Color color);
    Color fontColor() const { return m_fontColor; }
    void setFontColor(Color color);
    bool fontBold() const { return m_fontBold; }
    void setFontBold(bool bold);

    bool tabStop() const { return m_tabStop; }
    void setTabStop(bool tabStop);
    // Position among the parent's children in the order Tab visits them (0-based; -1 without parent).
    int tabOrder() const;
    void setTabOrder(int order);
    // Children in tab order.
    std::vector<Control*> childrenInTabOrder() const { return m_tabList; }

    // Whether this kind of control takes the keyboard focus at all (edits, buttons, grids do; labels,
    // panels and flat buttons do not).
    virtual bool acceptsFocus() const { return false; }
    // Whether a click gives the control the focus first (by default when it takes the focus at all; a
    // speed button reached with Tab leaves the focus where it is when clicked).
    virtual bool focusOnClick() const { return acceptsFocus(); }
    // Whether Tab goes to the control instead of moving the focus to the next control.
    virtual bool wantsTab() const { return false; }
    // Whether Enter or Escape (`key`) goes to the control itself instead of pressing the form's default
    // or cancel button.
    virtual bool wantsDialogKey(int key) const {
        (void)key;
        return false;
    }
    bool canFocus() const { return acceptsFocus() && isEnabledInTree() && isVisibleInTree(); }
    bool focused() const;
    // Moves the focus here from code, with the same exit and enter events as a user's move. Raises when
    // the control or a parent is disabled or hidden.
    void setFocus();

    // Runs the click event, as code does (a button's Click).
    virtual void click();

    std::function<void(Control& sender)> onClick;
    // The user double-clicked the control (after the first click did what a click does).
    std::function<void(Control& sender)> onDblClick;
    std::function<void(Control& sender)> onEnter;
    std::function<void(Control& sender)> onExit;
    std::function<void(Control& sender)> onChange;
    std::function<void(Control& sender, int& key, ShiftState shift)> onKeyDown;
    std::function<void(Control& sender, char32_t& ch)> onKeyPress;

    Signal<Control&, ControlChange> changed;

protected:
    friend class Form;
    friend class UserInput;

    // What a user's click does (after the focus moved here, for a control that takes it).
    virtual void performClick() { click(); }
    // Focus arrives: the control's own reaction, then onEnter.
    virtual void doEnter();
    // Focus leaves: the control's own reaction (a grid cancels an untouched row, a masked edit checks its
    // mask), then onExit. Raising keeps the focus here.
    virtual void doExit();
    // The control's own reaction to a key that passed onKeyDown; setting key to 0 ends it.
    virtual void keyDown(int& key, ShiftState shift);
    // The control's own reaction to a character that passed onKeyPress.
    virtual void keyPress(char32_t& ch);
    // Whether this control is shown within its parent (a tab sheet only while it is the active page).
    virtual bool showsInParent() const { return m_visible; }
    // A child arrived in this control or left it.
    virtual void childAdded(Control&) {}
    virtual void childRemoved(Control&) {}
    void notifyChanged(ControlChange change) { changed.notify(*this, change); }
    void runChange();

private:
    void detachFromParent();

    Control* m_parent = nullptr;
    std::vector<Control*> m_children;
    std::vector<Control*> m_tabList;
    std::string m_caption;
    std::string m_hint;
    bool m_enabled = true;
    bool m_visible = true;
    Align m_align = Align::None;
    Rect m_bounds;
    Color m_color = colors::Default;
    Color m_fontColor = colors::Default;
    bool m_fontBold = false;
    bool m_tabStop = true;
};

} // namespace pqv::ui
