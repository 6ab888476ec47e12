/*
 * Turns a Qt key event into what the model takes: text to insert, a virtual-key code with its
 * modifiers, or nothing. In toModelKey() modifier keys alone give nothing, plain printable input
 * becomes text, and the rest goes through virtualKey() and shiftState(). Text is tried first
 * because virtualKey() knows letters and digits too and would turn typing into key codes.
 */
#include "skin/qt/KeyMapping.h"

#include "toolkit/ui/Key.h"

#include <QKeyEvent>

namespace pqv::skin {

ui::ShiftState shiftState(Qt::KeyboardModifiers modifiers) {
    ui::ShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift = shift | ui::Modifier::Shift;
    if (modifiers & Qt::ControlModifier)
        shift = shift | ui::Modifier::Ctrl;
    if (modifiers & Qt::AltModifier)
        shift = shift | ui::Modifier::Alt;
    return shift;
}

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey; // 'A'..'Z' are their own codes
    // Keypad digits have codes of their own: keypad 5 is 0x60 + 5 = 0x65, the 5 of the main row
    // 0x35.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier) ? 0x60 + (qtKey - Qt::Key_0) : qtKey;
    // Both runs are consecutive, so F5 is F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return ui::Key::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return ui::Key::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return ui::Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ui::Key::Return;
    case Qt::Key_Escape:
        return ui::Key::Escape;
    case Qt::Key_Space:
        return ui::Key::Space;
    case Qt::Key_PageUp:
        return ui::Key::PageUp;
    case Qt::Key_PageDown:
        return ui::Key::PageDown;
    case Qt::Key_End:
        return ui::Key::End;
    case Qt::Key_Home:
        return ui::Key::Home;
    case Qt::Key_Left:
        return ui::Key::Left;
    case Qt::Key_Up:
        return ui::Key::Up;
    case Qt::Key_Right:
        return ui::Key::Right;
    case Qt::Key_Down:
        return ui::Key::Down;
    case Qt::Key_Insert:
        return ui::Key::Insert;
    case Qt::Key_Delete:
        return ui::Key::Delete;
    // toModelKey() drops bare modifiers before it calls this function; these codes serve direct
    // callers.
    case Qt::Key_Shift:
        return ui::Key::Shift;
    case Qt::Key_Control:
        return ui::Key::Control;
    case Qt::Key_Alt:
        return ui::Key::Menu;
    // The punctuation keys of a US layout, as the original platform numbers them.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 0xBA;
    // Both characters of a key share one code, since Shift is told by the shift state. The keypad
    // flag picks between two keys with the same character: plus is 0x6B on the keypad and 0xBB
    // elsewhere.
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return (modifiers & Qt::KeypadModifier) ? 0x6B : 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return (modifiers & Qt::KeypadModifier) ? 0x6D : 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return (modifiers & Qt::KeypadModifier) ? 0x6E : 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return (modifiers & Qt::KeypadModifier) ? 0x6F : 0xBF;
    case Qt::Key_Asterisk:
        return 0x6A;
    default:
        return 0;
    }
}

namespace {

bool isModifierKey(int qtKey) {
    return qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt ||
           qtKey == Qt::Key_Meta || qtKey == Qt::Key_AltGr || qtKey == Qt::Key_CapsLock ||
           qtKey == Qt::Key_NumLock;
}

// Keys that the model handles as keys even though they produce a character in Qt.
bool isEditingKey(int qtKey) {
    // Space is not listed: pressed plainly it is typed as text, and it takes the Key::Space code
    // as part of a command.
    switch (qtKey) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

// Empty text, as from a key that types nothing, is not printable, and one control or format
// character spoils the whole text.
bool isPrintable(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar ch : text) {
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

} // namespace

ModelKey toModelKey(const QKeyEvent& event) {
    ModelKey result;
    const int qtKey = event.key();
    if (isModifierKey(qtKey))
        return result;
    Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl or Alt with a letter is a command; AltGr (Ctrl+Alt on some systems) that types a character
    // is typing.
    const bool command =
        (modifiers & (Qt::ControlModifier | Qt::AltModifier)) &&
        !((modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier) && isPrintable(event.text()));
    // Ctrl+C is a command and goes on as key 0x43 with Ctrl; Shift+A is the text "A"; Ctrl+Alt
    // that yields "@" is text too.
    if (!command && !isEditingKey(qtKey) && isPrintable(event.text())) {
        result.kind = ModelKey::Kind::Text;
        result.text = event.text().toStdString();
        return result;
    }
    int key = virtualKey(qtKey, modifiers);
    if (key == 0) {
        // A character key of another layout: its character tells the letter or digit.
        const QString text = event.text();
        // A lone "q" becomes 0x51; a control or non-ASCII character leaves the kind at None.
        if (text.size() == 1 && text[0].unicode() < 0x80 && text[0].isLetterOrNumber())
            key = text[0].toUpper().unicode();
        else
            return result;
    }
    ui::ShiftState shift = shiftState(modifiers);
    // Qt reports Shift+Tab as Backtab, which virtualKey() maps to Tab, so Shift is set here
    // whatever the modifiers say.
    if (qtKey == Qt::Key_Backtab)
        shift = shift | ui::Modifier::Shift;
    result.kind = ModelKey::Kind::Key;
    result.key = key;
    result.shift = shift;
    return result;
}

} // namespace pqv::skin
