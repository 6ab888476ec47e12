#pragma once

#include "toolkit/ui/Control.h"
#include "toolkit/ui/DialogCommand.h"

#include <string>

namespace pqv::ui {

// A toolbar button: a glyph with a hint, drawn flat. A click never gives it the focus, so clicking it
// leaves the focused control where it is (no exit events).
//
// On a dialog's command panel it may be reached with the keyboard (setTabFocus): Tab stops on it, Enter
// or Space presses it while it has the focus; and it may be the dialog's default or cancel command.
class SpeedButton : public Control, public DialogCommand {
public:
    SpeedButton() { setTabStop(false); }

    bool acceptsFocus() const override { return m_tabFocus; }
    bool focusOnClick() const override { return false; }
    bool tabFocus() const { return m_tabFocus; }
    void setTabFocus(bool tabFocus) {
        m_tabFocus = tabFocus;
        setTabStop(tabFocus);
    }

    // Name of the picture the skin draws on the button.
    const std::string& glyph() const { return m_glyph; }
    void setGlyph(std::string glyph) {
        m_glyph = std::move(glyph);
        notifyChanged(ControlChange::Appearance);
    }
    bool flat() const { return m_flat; }
    void setFlat(bool flat) {
        m_flat = flat;
        notifyChanged(ControlChange::Appearance);
    }

protected:
    void keyPress(char32_t& ch) override {
        if (ch == U' ')
            click();
    }

private:
    std::string m_glyph;
    bool m_flat = true;
    bool m_tabFocus = false;
};

} // namespace pqv::ui
