#pragma once

#include "toolkit/ui/ShiftState.h"

#include <optional>
#include <string>
#include <string_view>

namespace pqv::ui {

// Key codes are the Windows virtual-key values; handlers receive them as int, 0 meaning "discarded".
namespace Key {
inline constexpr int None = 0;
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12; // Alt
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int F1 = 0x70;
inline constexpr int F4 = 0x73;
inline constexpr int F12 = 0x7B;
// Characters that have no key of their own on the keyboard layout (accented letters and the like).
inline constexpr int ProcessKey = 0xE5;
} // namespace Key

// A 16-bit menu shortcut: the low byte is the key code, plus 0x2000 for Shift, 0x4000 for Ctrl and
// 0x8000 for Alt (Ctrl+L = 16460, F5 = 116).
namespace ShortCutBits {
inline constexpr int Shift = 0x2000;
inline constexpr int Ctrl = 0x4000;
inline constexpr int Alt = 0x8000;
} // namespace ShortCutBits

int shortCut(int key, ShiftState shift);
int shortCutKey(int shortCut);
ShiftState shortCutShift(int shortCut);
// "Ctrl+L", "F5", "Ctrl+Shift+Del"; empty for 0.
std::string shortCutText(int shortCut);

// Name of a key as scripts and menus write it: "Down", "Tab", "Enter", "F9", "A", "5".
std::string keyName(int key);
// The key of a name written by keyName (case-insensitive), also "Esc", "Del", "Ins", "Backspace".
std::optional<int> keyFromName(std::string_view name);
// A key with modifiers, "Ctrl+Delete", "Shift+Tab", "Down".
struct KeyStroke {
    int key = Key::None;
    ShiftState shift;
};
std::optional<KeyStroke> parseKeyStroke(std::string_view text);

// The key that types a character on the keyboard, with the Shift it needs ('a' → A, 'A' → Shift+A).
KeyStroke keyForCharacter(char32_t ch);

} // namespace pqv::ui
