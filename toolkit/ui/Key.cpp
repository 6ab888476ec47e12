/*
 * Converts keys between numeric codes, packed shortcut values, written names and typed characters.
 * One name table serves both directions: keyName searches it by code and keyFromName by name, and
 * their fallbacks for letters, digits, F1 to F12 and "#" codes mirror each other and must be
 * changed together. shortCutText and parseKeyStroke build on these two by adding or stripping
 * modifier prefixes. The functions keep no state, so they can be called in any order.
 */
#include "toolkit/ui/Key.h"

#include <array>
#include <cctype>
#include <utility>

namespace pqv::ui {

namespace {

struct NamedKey {
    int key;
    std::string_view name;
};

// The first name of a key is the one keyName gives.
constexpr std::array namedKeys {
    NamedKey { Key::Back, "Backspace" },
    NamedKey { Key::Tab, "Tab" },
    NamedKey { Key::Return, "Enter" },
    NamedKey { Key::Return, "Return" },
    NamedKey { Key::Escape, "Escape" },
    NamedKey { Key::Escape, "Esc" },
    NamedKey { Key::Space, "Space" },
    NamedKey { Key::PageUp, "PageUp" },
    NamedKey { Key::PageDown, "PageDown" },
    NamedKey { Key::End, "End" },
    NamedKey { Key::Home, "Home" },
    NamedKey { Key::Left, "Left" },
    NamedKey { Key::Up, "Up" },
    NamedKey { Key::Right, "Right" },
    NamedKey { Key::Down, "Down" },
    NamedKey { Key::Insert, "Insert" },
    NamedKey { Key::Insert, "Ins" },
    NamedKey { Key::Delete, "Delete" },
    NamedKey { Key::Delete, "Del" },
    NamedKey { Key::Shift, "Shift" },
    NamedKey { Key::Control, "Control" },
    NamedKey { Key::Menu, "Alt" },
};

// Equal lengths are settled first, so one index is valid for both views. The casts matter because
// std::tolower is undefined for negative char values, which bytes of UTF-8 text can have.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

int shortCut(int key, ShiftState shift) {
    // The mask keeps stray high bits of the key from being read as modifiers. Ctrl with F5 gives
    // 0x74 | 0x4000 = 0x4074.
    int value = key & 0xFF;
    if (shift.has(Modifier::Shift))
        value |= ShortCutBits::Shift;
    if (shift.has(Modifier::Ctrl))
        value |= ShortCutBits::Ctrl;
    if (shift.has(Modifier::Alt))
        value |= ShortCutBits::Alt;
    return value;
}

int shortCutKey(int value) {
    return value & 0xFF;
}

ShiftState shortCutShift(int value) {
    ShiftState shift;
    if (value & ShortCutBits::Shift)
        shift = shift | Modifier::Shift;
    if (value & ShortCutBits::Ctrl)
        shift = shift | Modifier::Ctrl;
    if (value & ShortCutBits::Alt)
        shift = shift | Modifier::Alt;
    return shift;
}

std::string shortCutText(int value) {
    // Without this return, key 0 would reach keyName and come out as "#0".
    if (value == 0)
        return {};
    std::string text;
    ShiftState shift = shortCutShift(value);
    // The prefixes have a fixed order whatever way the value was built: 0x602E gives
    // "Ctrl+Shift+Delete".
    if (shift.has(Modifier::Ctrl))
        text += "Ctrl+";
    if (shift.has(Modifier::Shift))
        text += "Shift+";
    if (shift.has(Modifier::Alt))
        text += "Alt+";
    return text + keyName(shortCutKey(value));
}

std::string keyName(int key) {
    for (const auto& named : namedKeys) {
        if (named.key == key)
            return std::string(named.name);
    }
    // These key codes equal the ASCII character, so the code is its own name.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= Key::F1 && key <= Key::F12)
        return "F" + std::to_string(key - Key::F1 + 1);
    // Any other code is still written in a form that keyFromName reads back: 0xBA becomes "#186".
    return "#" + std::to_string(key);
}

std::optional<int> keyFromName(std::string_view name) {
    for (const auto& named : namedKeys) {
        if (equalsIgnoringCase(named.name, name))
            return named.key;
    }
    // Tested before the function keys, so that a lone "f" is the letter key. The result is upper
    // case because letter codes are those of 'A' to 'Z'.
    if (name.size() == 1) {
        auto c = static_cast<unsigned char>(name[0]);
        if (std::isalnum(c))
            return std::toupper(c);
    }
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        // "F12" gives 0x70 + 12 - 1 = 0x7B, while "F0" and "F13" are refused.
        if (number >= 1 && number <= 12)
            return Key::F1 + number - 1;
        return std::nullopt;
    }
    if (name.size() >= 2 && name[0] == '#') {
        int number = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
            number = number * 10 + (c - '0');
            // Checked after each digit, so number never passes 255 * 10 + 9 and a long run of
            // digits cannot overflow.
            if (number > 0xFF)
                return std::nullopt;
        }
        return number;
    }
    return std::nullopt;
}

std::optional<KeyStroke> parseKeyStroke(std::string_view text) {
    KeyStroke stroke;
    while (true) {
        auto plus = text.find('+');
        // A plus at the very end is not taken as a separator, so "Ctrl+" goes to keyFromName whole
        // and yields nothing. "Ctrl+Shift+Del" takes two rounds and leaves "Del".
        if (plus == std::string_view::npos || plus + 1 == text.size())
            break;
        auto modifier = text.substr(0, plus);
        if (equalsIgnoringCase(modifier, "Ctrl"))
            stroke.shift = stroke.shift | Modifier::Ctrl;
        else if (equalsIgnoringCase(modifier, "Shift"))
            stroke.shift = stroke.shift | Modifier::Shift;
        else if (equalsIgnoringCase(modifier, "Alt"))
            stroke.shift = stroke.shift | Modifier::Alt;
        else
            return std::nullopt;
        text = text.substr(plus + 1);
    }
    auto key = keyFromName(text);
    if (!key)
        return std::nullopt;
    stroke.key = *key;
    return stroke;
}

// Upper and lower case letters share a key code and differ only in Shift: 'a' and 'A' both give
// 0x41.
KeyStroke keyForCharacter(char32_t ch) {
    if (ch >= 'a' && ch <= 'z')
        return { static_cast<int>(ch - 'a' + 'A'), {} };
    if (ch >= 'A' && ch <= 'Z')
        return { static_cast<int>(ch), Modifier::Shift };
    if (ch >= '0' && ch <= '9')
        return { static_cast<int>(ch), {} };
    switch (ch) {
    case ' ':
        return { Key::Space, {} };
    case '\r':
    case '\n':
        return { Key::Return, {} };
    case '\b':
        return { Key::Back, {} };
    case '\t':
        return { Key::Tab, {} };
    case ';':
        return { 0xBA, {} };
    case '=':
        return { 0xBB, {} };
    case ',':
        return { 0xBC, {} };
    case '-':
        return { 0xBD, {} };
    case '.':
        return { 0xBE, {} };
    case '/':
        return { 0xBF, {} };
    default:
        // Everything else, '!' and accented letters included, gets the same code, so the character
        // cannot be recovered from the stroke.
        return { Key::ProcessKey, {} };
    }
}

} // namespace pqv::ui
