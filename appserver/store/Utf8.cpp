/*
 * Counts the characters of a text by decoding them one by one, giving up with no value at the
 * first null byte or malformed sequence; an empty text counts 0.
 */
#include "appserver/store/Utf8.h"

namespace pqv::appserver {

std::optional<std::size_t> utf8Length(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t value = 0;
        if (lead == 0)
            return std::nullopt;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xe0) == 0xc0) {
            length = 2;
            value = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3;
            value = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // A sequence cut short by the end of the text is refused before its missing bytes are
        // read.
        if (i + length > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return std::nullopt;
            value = (value << 6) | (next & 0x3f);
        }
        // Indexed by sequence length: the least value that needs that many bytes. C0 80 decodes to
        // 0, below 0x80, so this overlong form is refused, as are surrogates.
        static constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return std::nullopt;
        i += length;
        ++characters;
    }
    return characters;
}

} // namespace pqv::appserver
