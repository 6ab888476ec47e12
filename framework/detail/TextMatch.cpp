/*
 * Folds letter case and trims blanks for text comparisons, working on code points for case and on
 * bytes for blanks.
 */
#include "framework/detail/TextMatch.h"

#include "toolkit/ui/Utf8.h"

namespace pqv::framework::detail {

std::u32string foldCase(std::string_view utf8) {
    std::u32string text = ui::toUtf32(utf8);
    for (char32_t& ch : text) {
        // Lower case lies 32 above: É (0xC9) becomes é (0xE9). 0xD7 is the multiplication sign,
        // not a letter.
        if ((ch >= U'A' && ch <= U'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7))
            ch += 32;
    }
    return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return foldCase(text).starts_with(foldCase(prefix));
}

// The result points into the caller's text, which must outlive it.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace pqv::framework::detail
