/*
 * Holds a set of modifier keys as bits in one unsigned value; every operation returns a new set
 * and leaves its operands unchanged.
 */
#pragma once

namespace pqv::ui {

// Each value must be a separate bit: Shift with Ctrl is 1 | 4 = 5, and without(Shift) leaves 4.
enum class Modifier : unsigned { Shift = 1, Alt = 2, Ctrl = 4 };

// The modifier keys held while a key is pressed.
class ShiftState {
public:
    constexpr ShiftState() = default;
    // Implicit on purpose of use: a lone Modifier can stand wherever a ShiftState is expected.
    constexpr ShiftState(Modifier modifier)
        : m_bits(static_cast<unsigned>(modifier)) {}

    constexpr bool has(Modifier modifier) const { return (m_bits & static_cast<unsigned>(modifier)) != 0; }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr ShiftState operator|(ShiftState other) const { return fromBits(m_bits | other.m_bits); }
    constexpr ShiftState without(Modifier modifier) const {
        return fromBits(m_bits & ~static_cast<unsigned>(modifier));
    }
    constexpr bool operator==(const ShiftState&) const = default;

private:
    static constexpr ShiftState fromBits(unsigned bits) {
        ShiftState state;
        state.m_bits = bits;
        return state;
    }
    unsigned m_bits = 0;
};

// A scoped enum has no built-in `|`, so `Modifier::Shift | Modifier::Ctrl` needs this.
constexpr ShiftState operator|(Modifier a, Modifier b) {
    return ShiftState(a) | ShiftState(b);
}

} // namespace pqv::ui
