#pragma once

#include <cstdint>

namespace pqv::ui {

// A colour as the original platform encodes it: 0x00BBGGRR for a plain colour, 0x80000000 plus an index
// for a colour of the system palette (the skin maps those to its own palette), and two special values.
class Color {
public:
    constexpr Color() = default;
    constexpr explicit Color(std::uint32_t value)
        : m_value(value) {}
    static constexpr Color rgb(int red, int green, int blue) {
        return Color(static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
                     static_cast<std::uint32_t>(blue & 0xFF) << 16);
    }

    constexpr std::uint32_t value() const { return m_value; }
    constexpr bool isSystem() const { return (m_value & 0xFF000000u) == 0x80000000u; }
    constexpr bool isDefault() const { return m_value == 0x20000000u; }
    constexpr int systemIndex() const { return static_cast<int>(m_value & 0xFFu); }
    constexpr int red() const { return static_cast<int>(m_value & 0xFFu); }
    constexpr int green() const { return static_cast<int>((m_value >> 8) & 0xFFu); }
    constexpr int blue() const { return static_cast<int>((m_value >> 16) & 0xFFu); }
    constexpr bool operator==(const Color&) const = default;

private:
    std::uint32_t m_value = 0x20000000u; // the control's default colour
};

namespace colors {
inline constexpr Color Default { 0x20000000u };
inline constexpr Color None { 0x1FFFFFFFu };
inline constexpr Color Black = Color::rgb(0, 0, 0);
inline constexpr Color White = Color::rgb(255, 255, 255);
inline constexpr Color Red = Color::rgb(255, 0, 0);
inline constexpr Color Green = Color::rgb(0, 128, 0);
inline constexpr Color Blue = Color::rgb(0, 0, 255);
inline constexpr Color Navy = Color::rgb(0, 0, 128);
inline constexpr Color Gray = Color::rgb(128, 128, 128);
// System palette entries.
inline constexpr Color Window { 0x80000005u };
inline constexpr Color WindowText { 0x80000008u };
inline constexpr Color ButtonFace { 0x8000000Fu };
inline constexpr Color Highlight { 0x8000000Du };
inline constexpr Color HighlightText { 0x8000000Eu };
inline constexpr Color InfoText { 0x80000017u };
inline constexpr Color InfoBackground { 0x80000018u };
} // namespace colors

} // namespace pqv::ui
