/*
 * Blank tests and zero padding for codes, resting on one notion of a blank: any byte up to the
 * space.
 */
#include "framework/TextRoutines.h"

#include <algorithm>

namespace pqv::framework {

namespace {

bool isBlank(char ch) {
    // Without the cast, bytes of accented UTF-8 letters would be negative where char is signed,
    // and pass for blanks.
    return static_cast<unsigned char>(ch) <= ' ';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Characters of a UTF-8 text (continuation bytes are not counted).
int characterCount(std::string_view text) {
    return static_cast<int>(std::count_if(
        text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

} // namespace

bool EmptyString(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isBlank);
}

std::string Ajusta(std::string_view text, int width) {
    if (EmptyString(text))
        return std::string(text);
    std::string_view code = trimmed(text);
    // Counted in characters, so "É1" at width 4 gets two zeros though it takes three bytes.
    int missing = width - characterCount(code);
    std::string result;
    if (missing > 0)
        result.assign(static_cast<std::size_t>(missing), '0');
    result += code;
    return result;
}

} // namespace pqv::framework
