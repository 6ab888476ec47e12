/*
 * Edits text through a fixed-width mask and falls back to CustomEdit when no mask is set. The
 * stored characters are the formatted text, with literals and blanks, and text() has the mask
 * extract the value from them. Typing, pasting and deleting work alike: copy the characters, blank
 * or fill editable positions, then hand the copy and the new caret to replaceText. Entering the
 * control saves the value that Escape restores, and leaving it validates a modified one.
 */
#include "toolkit/ui/MaskEdit.h"

#include "toolkit/ui/Key.h"
#include "toolkit/ui/Utf8.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::ui {

void MaskEdit::setEditMask(std::string mask) {
    // Read before m_mask changes, because only the old mask can tell its literals from the value.
    // The setText at the end formats the value for the new mask.
    std::string value = text();
    m_maskText = std::move(mask);
    m_mask = EditMask(m_maskText);
    // Calls the base directly, since the override would overwrite m_plainMaxLength, the limit that
    // must return when the mask is removed.
    CustomEdit::setMaxLength(isMasked() ? m_mask.width() : m_plainMaxLength);
    notifyChanged(ControlChange::Options);
    setText(value);
}

std::string MaskEdit::text() const {
    if (!isMasked())
        return CustomEdit::text();
    return toUtf8(m_mask.value(characters()));
}

void MaskEdit::setText(std::string_view text) {
    if (!isMasked()) {
        CustomEdit::setText(text);
        return;
    }
    auto formatted = m_mask.format(toUtf32(text));
    setModified(false);
    replaceText(std::move(formatted), 0, false);
    // Text set by code must not count as typing, since doExit and Escape both act on this flag.
    setModified(false);
}

void MaskEdit::setMaxLength(int length) {
    m_plainMaxLength = length;
    if (!isMasked())
        CustomEdit::setMaxLength(length);
}

void MaskEdit::validateEdit() const {
    if (isMasked() && !m_mask.isComplete(characters()))
        throw std::runtime_error("Valor inválido. Use a tecla Esc para desfazer as alterações.");
}

void MaskEdit::doEnter() {
    m_textAtEnter = text();
    CustomEdit::doEnter();
}

void MaskEdit::doExit() {
    // Runs before the base call, so a throw skips the rest of leaving. An untouched control is not
    // checked and can be passed through with required positions blank.
    if (isMasked() && modified())
        validateEdit();
    CustomEdit::doExit();
}

bool MaskEdit::wantsDialogKey(int key) const {
    return key == Key::Escape && isMasked() && modified();
}

void MaskEdit::keyDown(int& key, ShiftState shift) {
    if (key == Key::Escape && isMasked() && modified()) {
        // setText also clears the modified flag, so wantsDialogKey no longer claims the next
        // Escape.
        setText(m_textAtEnter);
        selectAll();
        return;
    }
    CustomEdit::keyDown(key, shift);
}

int MaskEdit::firstBlank() const {
    const std::u32string& chars = characters();
    for (int i = m_mask.nextEditable(0); i < m_mask.width(); i = m_mask.nextEditable(i + 1)) {
        if (i >= static_cast<int>(chars.size()) || chars[static_cast<std::size_t>(i)] == m_mask.blank())
            return i;
    }
    return m_mask.width();
}

void MaskEdit::selectByMouse(int start, int length) {
    // Only a bare caret is moved, and only to the left; a dragged selection keeps its range.
    if (isMasked() && length == 0)
        start = std::min(start, firstBlank());
    select(start, length);
}

void MaskEdit::pasteText(std::u32string text) {
    if (!isMasked()) {
        CustomEdit::pasteText(std::move(text));
        return;
    }
    std::u32string chars = characters();
    blankRange(chars, selectionStart(), selectionLength());
    int position = m_mask.nextEditable(selectionStart());
    for (char32_t ch : text) {
        if (position >= m_mask.width())
            break;
        // A refused character is dropped without advancing: if the mask refuses 'a', pasting "1a2"
        // puts 1 and 2 in neighbouring editable positions.
        if (char32_t accepted = m_mask.accept(position, ch)) {
            chars[static_cast<std::size_t>(position)] = accepted;
            position = m_mask.nextEditable(position + 1);
        }
    }
    replaceText(std::move(chars), position, true);
}

void MaskEdit::blankRange(std::u32string& chars, int start, int length) const {
    for (int i = start; i < start + length && i < static_cast<int>(chars.size()); ++i) {
        if (!m_mask.isLiteral(i))
            chars[static_cast<std::size_t>(i)] = m_mask.blank();
    }
}

void MaskEdit::typeCharacter(char32_t ch) {
    if (!isMasked()) {
        CustomEdit::typeCharacter(ch);
        return;
    }
    std::u32string chars = characters();
    int start = selectionStart();
    int position = m_mask.nextEditable(start);
    char32_t accepted = m_mask.accept(position, ch);
    // Returns before the selection is blanked, so a refused character destroys nothing.
    if (!accepted)
        return;
    blankRange(chars, start, selectionLength());
    chars[static_cast<std::size_t>(position)] = accepted;
    int caret = m_mask.nextEditable(position + 1);
    replaceText(std::move(chars), caret, true);
}

void MaskEdit::deleteBackward() {
    if (!isMasked()) {
        CustomEdit::deleteBackward();
        return;
    }
    std::u32string chars = characters();
    if (selectionLength()) {
        int start = selectionStart();
        blankRange(chars, start, selectionLength());
        replaceText(std::move(chars), start, true);
        return;
    }
    int position = m_mask.previousEditable(caretPosition());
    if (position < 0)
        return;
    // The position is blanked rather than removed, so the characters after it do not shift.
    blankRange(chars, position, 1);
    replaceText(std::move(chars), position, true);
}

void MaskEdit::deleteForward() {
    if (!isMasked()) {
        CustomEdit::deleteForward();
        return;
    }
    std::u32string chars = characters();
    int start = selectionStart();
    int length = selectionLength();
    if (length == 0) {
        start = m_mask.nextEditable(caretPosition());
        // With no editable position left at or after the caret, the length stays 0 and nothing
        // changes.
        length = start < m_mask.width() ? 1 : 0;
    }
    if (length == 0)
        return;
    blankRange(chars, start, length);
    replaceText(std::move(chars), start, true);
}

} // namespace pqv::ui
