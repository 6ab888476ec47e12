/*
 * Converts between UTF-8 bytes and code points. Decoding takes the sequence length from the lead
 * byte, checks the continuation bytes and puts U+FFFD in place of a byte that does not fit;
 * encoding picks one to four bytes by the size of the value.
 */
#include "toolkit/ui/Utf8.h"

#include <cstdint>

namespace pqv::ui {

std::u32string toUtf32(std::string_view text) {
    std::u32string result;
    // Each pass uses at least one byte and adds one code point, so the byte count is an upper
    // bound.
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t cp = 0;
        if (byte < 0x80) {
            length = 1;
            cp = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            cp = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            cp = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            cp = byte & 0x07;
        }
        // Length 0 means the byte cannot start a sequence; the second test rejects a sequence cut
        // off by the end of the text.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            result.push_back(U'\uFFFD');
            // Skipping a single byte keeps what follows: E2 41 reads as U+FFFD and then "A".
            ++i;
            continue;
        }
        result.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return result;
}

std::string toUtf8(char32_t ch) {
    std::string out;
    auto cp = static_cast<std::uint32_t>(ch);
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // For 0xE9 this gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t ch : text)
        out += toUtf8(ch);
    return out;
}

} // namespace pqv::ui
