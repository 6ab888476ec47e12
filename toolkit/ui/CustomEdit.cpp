/*
 * Edits one line of text held as UTF-32 characters, so caret, selection and maximum length count
 * characters while callers pass and receive UTF-8. keyDown() handles movement and the clipboard,
 * keyPress() handles characters, and both have beginUserEdit() agree before the text changes. The
 * editing primitives change a copy and hand it to replaceText(), the one place that assigns
 * m_chars, so a primitive can return early and leave the text untouched.
 */
#include "toolkit/ui/CustomEdit.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Backend.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/Utf8.h"

#include <algorithm>
#include <cstdlib>

namespace pqv::ui {

std::string CustomEdit::text() const {
    return toUtf8(m_chars);
}

void CustomEdit::setText(std::string_view text) {
    // Cleared first so that an onChange handler sees an unmodified edit, and again below because a
    // handler may have set the flag.
    m_modified = false;
    auto chars = toUtf32(text);
    int caret = static_cast<int>(chars.size());
    replaceText(std::move(chars), caret, false);
    m_modified = false;
}

void CustomEdit::setMaxLength(int length) {
    m_maxLength = std::max(0, length);
    notifyChanged(ControlChange::Options);
}

void CustomEdit::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    notifyChanged(ControlChange::Options);
}

std::string CustomEdit::selectedText() const {
    if (m_selectionLength == 0)
        return {};
    return toUtf8(std::u32string_view(m_chars).substr(static_cast<std::size_t>(m_selectionStart),
                                                      static_cast<std::size_t>(m_selectionLength)));
}

void CustomEdit::select(int start, int length) {
    // The start is clamped first, then the length to what remains: in a text of 5 characters,
    // select(3, 10) selects 2 and puts the caret at 5.
    int size = this->length();
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    m_selectionStart = start;
    m_selectionLength = length;
    m_anchor = start;
    m_caret = start + length;
    notifyChanged(ControlChange::Text);
}

void CustomEdit::setCaret(int position) {
    m_caret = std::clamp(position, 0, length());
    m_anchor = m_caret;
    m_selectionLength = 0;
    notifyChanged(ControlChange::Text);
}

void CustomEdit::moveCaret(int position, bool extend) {
    if (!extend) {
        setCaret(position);
        return;
    }
    // clearSelection() resets the length alone, so the anchor may be stale when a new selection
    // starts. From caret 2, extending to 4 selects 2 to 4; extending on to 1 selects 1 to 2,
    // because the anchor stays at 2.
    if (m_selectionLength == 0)
        m_anchor = m_caret;
    m_caret = std::clamp(position, 0, length());
    m_selectionStart = std::min(m_anchor, m_caret);
    m_selectionLength = std::abs(m_caret - m_anchor);
    notifyChanged(ControlChange::Text);
}

void CustomEdit::replaceText(std::u32string text, int caret, bool byUser) {
    // Compared before the move. The signal goes out even for an equal text, since the caret may
    // differ; onChange runs last, when text, caret and flag already agree.
    bool changedText = text != m_chars;
    m_chars = std::move(text);
    m_selectionLength = 0;
    m_caret = std::clamp(caret, 0, length());
    m_anchor = m_caret;
    if (byUser)
        m_modified = true;
    notifyChanged(ControlChange::Text);
    if (changedText)
        runChange();
}

void CustomEdit::doEnter() {
    // Selected before onEnter runs, so a handler can still choose another selection.
    selectAll();
    Control::doEnter();
}

void CustomEdit::keyDown(int& key, ShiftState shift) {
    const bool extend = shift.has(Modifier::Shift);
    // Ctrl together with Alt does not count as Ctrl: Ctrl+Alt+V does not paste.
    const bool ctrl = shift.has(Modifier::Ctrl) && !shift.has(Modifier::Alt);
    switch (key) {
    case Key::Delete:
        if (extend && !ctrl)
            cutToClipboard();
        else if (beginUserEdit())
            deleteForward();
        break;
    case Key::Insert:
        if (ctrl && !extend)
            copyToClipboard();
        else if (extend && !ctrl)
            pasteFromClipboard();
        break;
    case Key::Home:
        moveCaret(0, extend);
        break;
    case Key::End:
        moveCaret(length(), extend);
        break;
    case Key::Left:
        // Without Shift, a selection collapses to one of its ends: with 2 to 5 selected, Left puts
        // the caret at 2 and Right at 5.
        if (m_selectionLength && !extend)
            setCaret(m_selectionStart);
        else
            moveCaret(m_caret - 1, extend);
        break;
    case Key::Right:
        if (m_selectionLength && !extend)
            setCaret(m_selectionStart + m_selectionLength);
        else
            moveCaret(m_caret + 1, extend);
        break;
    case 'A':
        if (ctrl)
            selectAll();
        break;
    case 'C':
        if (ctrl)
            copyToClipboard();
        break;
    case 'X':
        if (ctrl)
            cutToClipboard();
        break;
    case 'V':
        if (ctrl)
            pasteFromClipboard();
        break;
    default:
        break;
    }
}

void CustomEdit::copyToClipboard() const {
    if (m_selectionLength == 0)
        return;
    if (Application* app = Application::current())
        app->backend().setClipboardText(selectedText());
}

void CustomEdit::cutToClipboard() {
    // beginUserEdit() comes before the copy, so a refused cut leaves the clipboard as it was.
    if (m_selectionLength == 0 || !beginUserEdit())
        return;
    copyToClipboard();
    deleteForward();
}

void CustomEdit::pasteFromClipboard() {
    Application* app = Application::current();
    if (!app)
        return;
    std::u32string text = toUtf32(app->backend().clipboardText());
    // Checked in this order so that an empty clipboard does not put a data-aware edit into edit
    // mode.
    if (text.empty() || !beginUserEdit())
        return;
    pasteText(std::move(text));
}

void CustomEdit::pasteText(std::u32string text) {
    // A one-line box takes the first line.
    text = text.substr(0, text.find_first_of(U"\r\n"));
    std::u32string chars = m_chars;
    const int start = selectionStart();
    chars.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(m_selectionLength));
    // Room is counted after the selection is gone: with limit 10 and 3 of 8 characters selected, 5
    // remain and 5 more fit. A text that code assigned beyond the limit gives room 0.
    if (m_maxLength > 0) {
        const auto room = static_cast<std::size_t>(std::max(0, m_maxLength - static_cast<int>(chars.size())));
        text = text.substr(0, room);
    }
    chars.insert(static_cast<std::size_t>(start), text);
    replaceText(std::move(chars), start + static_cast<int>(text.size()), true);
}

void CustomEdit::keyPress(char32_t& ch) {
    if (ch == U'\b') {
        if (beginUserEdit())
            deleteBackward();
        return;
    }
    if (ch < 0x20 || ch == 0x7F)
        return;
    if (beginUserEdit())
        typeCharacter(ch);
}

void CustomEdit::typeCharacter(char32_t ch) {
    std::u32string chars = m_chars;
    int start = selectionStart();
    chars.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(m_selectionLength));
    // The selection has already left the copy, so a full box still accepts a character typed over
    // a selection.
    if (m_maxLength > 0 && static_cast<int>(chars.size()) >= m_maxLength)
        return;
    chars.insert(chars.begin() + start, ch);
    replaceText(std::move(chars), start + 1, true);
}

void CustomEdit::deleteBackward() {
    std::u32string chars = m_chars;
    if (m_selectionLength) {
        int start = m_selectionStart;
        chars.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(m_selectionLength));
        replaceText(std::move(chars), start, true);
        return;
    }
    if (m_caret == 0)
        return;
    chars.erase(static_cast<std::size_t>(m_caret - 1), 1);
    replaceText(std::move(chars), m_caret - 1, true);
}

void CustomEdit::deleteForward() {
    std::u32string chars = m_chars;
    if (m_selectionLength) {
        int start = m_selectionStart;
        chars.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(m_selectionLength));
        replaceText(std::move(chars), start, true);
        return;
    }
    if (m_caret >= length())
        return;
    chars.erase(static_cast<std::size_t>(m_caret), 1);
    replaceText(std::move(chars), m_caret, true);
}

} // namespace pqv::ui
