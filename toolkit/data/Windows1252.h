#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pqv::data {

// Text in this system is UTF-8 in memory and limited to the characters of the Windows-1252 code page.
class Windows1252 {
public:
    // The first code point of `text` that is not in Windows-1252, or that is not valid UTF-8 (returned
    // as 0xFFFD), or nothing when the whole text fits.
    static std::optional<char32_t> firstInvalidCharacter(std::string_view text);
    // Number of characters (code points) of valid UTF-8 text.
    static std::size_t characterCount(std::string_view text);
    // What the checks of a text field need of `text`, read once: its number of characters and the first
    // character that does not fit (as firstInvalidCharacter gives it). The count is meaningful only
    // when every character fits.
    struct Scan {
        std::size_t characters = 0;
        std::optional<char32_t> firstInvalid;
    };
    static Scan scan(std::string_view text);
    // The same, for a text inside a larger buffer that goes on up to `readableEnd`: its last bytes may be
    // read together with the bytes after them, which are never counted or checked.
    static Scan scan(std::string_view text, const char* readableEnd);
    // `text` with each character outside the code page, and each byte that is not part of valid UTF-8,
    // replaced by "?"; `replaced` grows by their number.
    static std::string replaceUnencodable(std::string_view text, std::size_t& replaced);
    // A code point as UTF-8.
    static std::string utf8Of(char32_t c);
    // Lower-case folding of the letters of Windows-1252 (ASCII, Latin-1 and Š Œ Ž Ÿ).
    static std::string foldCase(std::string_view text);
    // Conversions to and from the single-byte encoding; toUtf8 maps the five unassigned bytes to
    // U+FFFD, fromUtf8 raises DataSetError for characters outside the code page.
    static std::string toUtf8(std::string_view singleByte);
    static std::string fromUtf8(std::string_view utf8);
};

} // namespace pqv::data
