#pragma once

#include "toolkit/ui/CustomEdit.h"
#include "toolkit/ui/EditMask.h"

#include <string>

namespace pqv::ui {

// A text box with an edit mask (see EditMask). With a mask, the text shown while editing (editText())
// always has the mask's width, typing overwrites position by position and skips literals, characters
// that do not fit a position are refused, and the maximum length is the mask's width. text() is the
// value: literals left out unless the mask saves them, untyped positions as spaces. Leaving the control
// after typing raises when a required position is still blank, and the focus stays. Escape restores the
// text the control had when the focus arrived. Without a mask it behaves as a plain edit.
class MaskEdit : public CustomEdit {
public:
    const std::string& editMask() const { return m_maskText; }
    void setEditMask(std::string mask);
    bool isMasked() const { return !m_mask.empty(); }

    std::string text() const override;
    std::string editText() const { return CustomEdit::text(); }
    void setText(std::string_view text) override;
    // Ignored while a mask is set: the mask's width is the maximum length.
    void setMaxLength(int length) override;

    // Raises when a required position is blank.
    void validateEdit() const;

    // Escape undoes a masked edit's typing before it can press a cancel button.
    bool wantsDialogKey(int key) const override;
    // A caret put past the first blank position goes back to it, so that typing fills from the left.
    void selectByMouse(int start, int length) override;

protected:
    void doEnter() override;
    void doExit() override;
    void keyDown(int& key, ShiftState shift) override;
    void typeCharacter(char32_t ch) override;
    void deleteBackward() override;
    void deleteForward() override;
    // Pasted characters go through the mask as typed ones; those that fit no position are left out.
    void pasteText(std::u32string text) override;

private:
    // The first editable position still blank (the mask's width when every one is typed).
    int firstBlank() const;
    void blankRange(std::u32string& chars, int start, int length) const;

    std::string m_maskText;
    EditMask m_mask;
    int m_plainMaxLength = 0;
    std::string m_textAtEnter;
};

} // namespace pqv::ui
