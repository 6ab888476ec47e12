#pragma once

#include "toolkit/ui/Control.h"

#include <string>
#include <string_view>

namespace pqv::ui {

// A text box: the text with a caret and a selection. Typing replaces the selection or inserts at the
// caret; Backspace and Delete remove; Home, End, Left and Right move the caret, and with Shift they
// select from where the selection started; Ctrl+A selects everything. Ctrl+C (Ctrl+Insert) copies the
// selection to the clipboard, Ctrl+X (Shift+Delete) cuts it, Ctrl+V (Shift+Insert) pastes as typing
// would (up to the first line break). The maximum length (0 = no limit) bounds what is typed or pasted,
// not what code assigns. onChange runs on every change of the text, from typing or from code. Entering
// the control selects the whole text.
class CustomEdit : public Control {
public:
    bool acceptsFocus() const override { return true; }

    std::string text() const override;
    // From code: replaces the text (the caret goes to the end), onChange when it changed.
    virtual void setText(std::string_view text);

    int maxLength() const { return m_maxLength; }
    virtual void setMaxLength(int length);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Set by typing, cleared when code assigns the text.
    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // Caret and selection, in characters.
    int caretPosition() const { return m_caret; }
    int selectionStart() const { return m_selectionLength ? m_selectionStart : m_caret; }
    int selectionLength() const { return m_selectionLength; }
    std::string selectedText() const;
    void select(int start, int length);
    void selectAll() { select(0, length()); }
    // The user put the caret, or dragged a selection, with the mouse (a masked edit keeps the caret off
    // the blank positions after the first one).
    virtual void selectByMouse(int start, int length) { select(start, length); }
    int length() const { return static_cast<int>(m_chars.size()); }

protected:
    void doEnter() override;
    void keyDown(int& key, ShiftState shift) override;
    void keyPress(char32_t& ch) override;

    // Called before the user changes the text; false refuses the change (read-only). A data-aware edit
    // puts its data set into edit here, and may raise.
    virtual bool beginUserEdit() { return !m_readOnly; }
    // The editing primitives a masked edit replaces.
    virtual void typeCharacter(char32_t ch);
    virtual void deleteBackward();
    virtual void deleteForward();
    // Puts pasted text in place of the selection, as typing it would, in one change.
    virtual void pasteText(std::u32string text);

    const std::u32string& characters() const { return m_chars; }
    // Replaces the whole text and puts the caret; marks it modified when the user did it; runs onChange.
    void replaceText(std::u32string text, int caret, bool byUser);
    void setCaret(int position);
    void clearSelection() { m_selectionLength = 0; }

private:
    // Moves the caret; with `extend` the selection runs from its anchor to the caret.
    void moveCaret(int position, bool extend);
    void copyToClipboard() const;
    void cutToClipboard();
    void pasteFromClipboard();

    std::u32string m_chars;
    int m_caret = 0;
    int m_anchor = 0; // where a selection made with Shift started
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    int m_maxLength = 0;
    bool m_readOnly = false;
    bool m_modified = false;
};

} // namespace pqv::ui
