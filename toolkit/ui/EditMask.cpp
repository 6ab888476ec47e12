/*
 * Parses a mask text once, in the constructor, into a list of positions, one per character shown,
 * and answers questions about those positions afterwards. Directives such as > or ! leave no
 * position behind, so an index into the shown text is also an index into m_positions. format()
 * turns a stored value into shown text, accept() judges and converts a single character for it,
 * and value() goes back from shown text to stored value. The queries change nothing, so their
 * order is free.
 */
#include "toolkit/ui/EditMask.h"

#include "toolkit/ui/Utf8.h"

#include <algorithm>

namespace pqv::ui {

namespace {

bool isAsciiDigit(char32_t ch) {
    return ch >= U'0' && ch <= U'9';
}

// 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1 letters.
bool isLetter(char32_t ch) {
    // ASCII letters and the letters of Latin-1 (accented Portuguese letters among them).
    return (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z') ||
           (ch >= 0xC0 && ch <= 0xFF && ch != 0xD7 && ch != 0xF7);
}

// Upper and lower case lie 0x20 apart in both ranges: é (0xE9) gives É (0xC9). ÿ (0xFF) stays as
// it is because its capital lies outside Latin-1, and so does ß (0xDF), which has no partner at
// that distance.
char32_t toUpper(char32_t ch) {
    if ((ch >= U'a' && ch <= U'z') || (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7))
        return ch - 0x20;
    return ch;
}

char32_t toLower(char32_t ch) {
    if ((ch >= U'A' && ch <= U'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7))
        return ch + 0x20;
    return ch;
}

// Splits "mask;save;blank" at the semicolons that are not escaped.
std::vector<std::u32string> splitFields(const std::u32string& text) {
    // Starting with one field means that fields[0] exists even for an empty text.
    std::vector<std::u32string> fields(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The backslash is kept with its character, because the constructor interprets the escape
        // again; dropping it here would turn an escaped 0 into a digit position. A backslash at
        // the very end is copied as an ordinary character.
        if (text[i] == U'\\' && i + 1 < text.size()) {
            fields.back() += text[i];
            fields.back() += text[++i];
        } else if (text[i] == U';') {
            fields.emplace_back();
        } else {
            fields.back() += text[i];
        }
    }
    return fields;
}

} // namespace

EditMask::EditMask(std::string_view text) {
    auto fields = splitFields(toUtf32(text));
    // The mask may itself hold semicolons only escaped; the last two fields are the flags.
    std::u32string mask = fields[0];
    // Anything but exactly "0" saves the literals, an empty field included. For "9999;0; " the
    // literals are dropped and the blank is a space.
    if (fields.size() >= 2)
        m_saveLiterals = fields[1] != U"0";
    if (fields.size() >= 3 && !fields[2].empty())
        m_blank = fields[2][0];

    Case letterCase = Case::Keep;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        char32_t ch = mask[i];
        Position position;
        // Taken before the switch, so a case directive affects the positions after it: in "L>L"
        // the first letter keeps its case and the second becomes upper case.
        position.letterCase = letterCase;
        switch (ch) {
        // In this switch, continue moves on to the next mask character without adding a position,
        // while break leads to the push_back below.
        case U'!':
            continue;
        case U'>':
            letterCase = Case::Upper;
            continue;
        case U'<':
            // The two-character <> has to be recognised here and its > skipped; otherwise that >
            // would be read as the start of upper case.
            if (i + 1 < mask.size() && mask[i + 1] == U'>') {
                letterCase = Case::Keep;
                ++i;
            } else {
                letterCase = Case::Lower;
            }
            continue;
        case U'\\':
            if (i + 1 < mask.size())
                position.literal = mask[++i];
            else
                position.literal = ch;
            m_positions.push_back(position);
            continue;
        case U'0':
            position.kind = Kind::Digit;
            position.required = true;
            break;
        case U'9':
            position.kind = Kind::Digit;
            break;
        case U'#':
            position.kind = Kind::DigitOrSign;
            break;
        case U'L':
            position.kind = Kind::Letter;
            position.required = true;
            break;
        case U'l':
            position.kind = Kind::Letter;
            break;
        case U'A':
            position.kind = Kind::Alphanumeric;
            position.required = true;
            break;
        case U'a':
            position.kind = Kind::Alphanumeric;
            break;
        case U'C':
            position.kind = Kind::Any;
            position.required = true;
            break;
        case U'c':
            position.kind = Kind::Any;
            break;
        default:
            position.literal = ch;
            break;
        }
        m_positions.push_back(position);
    }
}

bool EditMask::isLiteral(int position) const {
    return position >= 0 && position < width() &&
           m_positions[static_cast<std::size_t>(position)].kind == Kind::Literal;
}

bool EditMask::isRequired(int position) const {
    return position >= 0 && position < width() && m_positions[static_cast<std::size_t>(position)].required;
}

// Zero means refused, which covers literals and positions outside the mask. The fit is tested on
// the character as typed, before the case conversion.
char32_t EditMask::accept(int position, char32_t ch) const {
    if (position < 0 || position >= width())
        return 0;
    const Position& p = m_positions[static_cast<std::size_t>(position)];
    bool fits = false;
    switch (p.kind) {
    case Kind::Literal:
        return 0;
    case Kind::Digit:
        fits = isAsciiDigit(ch);
        break;
    case Kind::DigitOrSign:
        fits = isAsciiDigit(ch) || ch == U'+' || ch == U'-';
        break;
    case Kind::Letter:
        fits = isLetter(ch);
        break;
    case Kind::Alphanumeric:
        fits = isLetter(ch) || isAsciiDigit(ch);
        break;
    case Kind::Any:
        // Control characters, below the space, are refused even here.
        fits = ch >= 0x20;
        break;
    }
    if (!fits)
        return 0;
    if (p.letterCase == Case::Upper)
        return toUpper(ch);
    if (p.letterCase == Case::Lower)
        return toLower(ch);
    return ch;
}

// In "00/00", nextEditable(2) gives 3 and previousEditable(3) gives 1, both stepping over the
// slash at 2. Out-of-range positions are clamped first.
int EditMask::nextEditable(int position) const {
    for (int i = std::max(position, 0); i < width(); ++i) {
        if (!isLiteral(i))
            return i;
    }
    return width();
}

int EditMask::previousEditable(int position) const {
    for (int i = std::min(position, width()) - 1; i >= 0; --i) {
        if (!isLiteral(i))
            return i;
    }
    return -1;
}

std::u32string EditMask::blankText() const {
    std::u32string text;
    for (const Position& p : m_positions)
        text += p.kind == Kind::Literal ? p.literal : m_blank;
    return text;
}

// Walks the mask and the text with separate indexes. With "00/00" and literals saved, both "12/34"
// and "1234" give "12/34", since the slash is skipped in the text just when it is there. Surplus
// text is dropped, and positions the text does not reach stay blank.
std::u32string EditMask::format(std::u32string_view text) const {
    std::u32string result = blankText();
    std::size_t next = 0;
    for (int i = 0; i < width() && next < text.size(); ++i) {
        const Position& p = m_positions[static_cast<std::size_t>(i)];
        if (p.kind == Kind::Literal) {
            // Saved literals travel in the text: skip the one standing here.
            if (m_saveLiterals && text[next] == p.literal)
                ++next;
            continue;
        }
        // A refused character still uses up its position, so the following ones keep their places:
        // "1x34" in "00/00" gives "1_/34". This also turns the spaces that value() writes for
        // untyped digits back into blanks.
        char32_t ch = text[next++];
        char32_t accepted = accept(i, ch);
        result[static_cast<std::size_t>(i)] = accepted ? accepted : m_blank;
    }
    return result;
}

// For "12/3_" the result is "12/3 " with saved literals and "123 " without. Blanks become spaces
// instead of vanishing, which keeps later characters aligned when the value is formatted again.
std::u32string EditMask::value(std::u32string_view editText) const {
    std::u32string result;
    for (int i = 0; i < width() && static_cast<std::size_t>(i) < editText.size(); ++i) {
        char32_t ch = editText[static_cast<std::size_t>(i)];
        if (isLiteral(i)) {
            if (m_saveLiterals)
                result += ch;
            continue;
        }
        result += ch == m_blank ? U' ' : ch;
    }
    return result;
}

// A text shorter than the mask is incomplete if a required position lies beyond its end. A mask
// without required positions, the empty one included, is complete with any text.
bool EditMask::isComplete(std::u32string_view editText) const {
    for (int i = 0; i < width(); ++i) {
        if (!isRequired(i))
            continue;
        if (static_cast<std::size_t>(i) >= editText.size() ||
            editText[static_cast<std::size_t>(i)] == m_blank)
            return false;
    }
    return true;
}

} // namespace pqv::ui
