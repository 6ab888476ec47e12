#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pqv::ui {

// An edit mask such as "9999;0; ": the mask, whether literal characters are kept in the text ("0" = no)
// and the character shown in positions not typed yet (default "_").
//
// Mask characters: 0 digit required, 9 digit optional, # digit or sign optional, L letter required,
// l letter optional, A letter or digit required, a letter or digit optional, C any character required,
// c any character optional; > upper-cases and < lower-cases the characters that follow (<> stops it);
// \ makes the next character literal; ! is accepted and ignored; anything else is a literal shown and
// skipped by the caret.
class EditMask {
public:
    EditMask() = default;
    explicit EditMask(std::string_view text);

    bool empty() const { return m_positions.empty(); }
    int width() const { return static_cast<int>(m_positions.size()); }
    bool saveLiterals() const { return m_saveLiterals; }
    char32_t blank() const { return m_blank; }

    bool isLiteral(int position) const;
    bool isRequired(int position) const;
    // The character as it would stand at the position (case conversion applied), or 0 when refused.
    char32_t accept(int position, char32_t ch) const;
    // First editable position at or after `position` (width() when none), and before it (-1 when none).
    int nextEditable(int position) const;
    int previousEditable(int position) const;

    // The text shown while editing for an empty entry: literals in place, blanks elsewhere.
    std::u32string blankText() const;
    // The text shown while editing for a value assigned from code.
    std::u32string format(std::u32string_view text) const;
    // The value of a text shown while editing: without literals unless they are saved; untyped positions
    // read as spaces.
    std::u32string value(std::u32string_view editText) const;
    // Every required position is typed.
    bool isComplete(std::u32string_view editText) const;

private:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, Alphanumeric, Any };
    enum class Case { Keep, Upper, Lower };
    struct Position {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letterCase = Case::Keep;
        char32_t literal = 0;
    };

    std::vector<Position> m_positions;
    bool m_saveLiterals = true;
    char32_t m_blank = U'_';
};

} // namespace pqv::ui
