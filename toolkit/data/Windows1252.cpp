#include "toolkit/data/Windows1252.h"

#include "toolkit/data/DataSetError.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pqv::data {

namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr std::array<char32_t, 32> highControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr char32_t invalidCharacter = 0xFFFD;

bool inCodePage(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    if (c < 0xA0)
        return false; // C1 controls have no place in Windows-1252
    for (char32_t special : highControls)
        if (special != 0 && special == c)
            return true;
    return false;
}

// Decodes one UTF-8 sequence at text[i], advancing i; returns invalidCharacter for malformed input.
char32_t decodeOne(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        ++i;
        return invalidCharacter;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) {
        i = text.size();
        return invalidCharacter;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            i += static_cast<std::size_t>(k);
            return invalidCharacter;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    static constexpr char32_t minimum[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (c < minimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return invalidCharacter;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t lowerCase(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x0160: // Š
    case 0x0152: // Œ
    case 0x017D: // Ž
        return c + 1;
    case 0x0178: // Ÿ
        return 0x00FF;
    default:
        return c;
    }
}

#if defined(__SSE2__)
// keep[16 - n .. 31 - n] keeps the first n bytes of a block and clears the rest.
alignas(16) constexpr unsigned char keep[32] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };

// The first `size` bytes (1 to 16) at `position`, the rest of the block cleared; 16 bytes there are
// readable.
__m128i firstBytes(const char* position, std::size_t size) {
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(position)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 16 - size)));
}
#endif

// The fast path of scan. Texts here are Portuguese: ASCII and the Latin-1 letters and signs (U+00A0 to
// U+00FF), which UTF-8 writes as C2 A0..BF and C3 80..BF. Every text of every row of a packet is scanned
// when it is loaded, so this tells 16 bytes at a time, without branching on each byte, whether a text
// holds nothing else, and counts its characters (its bytes less its continuation bytes). Any other
// byte, a lead byte without its continuation or a stray continuation makes it answer notLatin1, and scan
// decodes the text one character at a time to count it or to find the character that does not fit.
// Bytes after the text up to `readableEnd` may be loaded with its last block (and are masked off);
// without room for a whole block there, the last bytes are copied first.
constexpr std::size_t notLatin1 = std::numeric_limits<std::size_t>::max();

[[gnu::noinline]] std::size_t scanLatin1(std::string_view text, const char* readableEnd) {
#if defined(__SSE2__)
    const char* position = text.data();
    std::size_t left = text.size();
    std::uint32_t leadBefore = 0; // the last byte of the block before was C2 or C3
    std::uint32_t c2Before = 0;   // it was C2
    __m128i continuations = _mm_setzero_si128();
    while (left > 0) {
        __m128i block;
        std::size_t taken = 16;
        if (left >= 16) {
            block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
        } else {
            taken = left;
            if (readableEnd - position >= 16) {
                block = firstBytes(position, left);
            } else {
                // NULs after the last bytes are ASCII and change nothing.
                alignas(16) char last[16] = {};
                std::memcpy(last, position, left);
                block = _mm_load_si128(reinterpret_cast<const __m128i*>(last));
            }
        }
        position += taken;
        left -= taken;
        const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(block));
        if ((high | leadBefore) == 0)
            continue; // ASCII, the most common block by far
        // Signed bytes: 0x80..0xBF (continuations) are below -64, 0x80..0x9F below -96.
        const __m128i isContinuation = _mm_cmplt_epi8(block, _mm_set1_epi8(-64));
        const auto continuation = static_cast<std::uint32_t>(_mm_movemask_epi8(isContinuation));
        const auto c2 =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(-0x3E))));
        const auto lead =
            c2 | static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(-0x3D))));
        const auto below0xA0 =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(block, _mm_set1_epi8(-0x60))));
        // Every byte from 0x80 up is C2, C3 or a continuation; a continuation follows each lead byte and
        // nothing else; after C2 it is at least A0 (C2 80..9F are the C1 controls).
        if ((high & ~(lead | continuation)) != 0 || continuation != (((lead << 1) | leadBefore) & 0xFFFF) ||
            (((c2 << 1) | c2Before) & below0xA0) != 0)
            return notLatin1;
        leadBefore = lead >> 15;
        c2Before = c2 >> 15;
        // Each continuation is 0xFF in isContinuation; the sums of its low bits count them.
        continuations =
            _mm_add_epi64(continuations,
                          _mm_sad_epu8(_mm_and_si128(isContinuation, _mm_set1_epi8(1)), _mm_setzero_si128()));
    }
    if (leadBefore != 0)
        return notLatin1; // a lead byte ends the text
    const auto counted =
        static_cast<std::size_t>(_mm_cvtsi128_si64(continuations)) +
        static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(continuations, continuations)));
    return text.size() - counted;
#else
    (void)text;
    (void)readableEnd;
    return notLatin1;
#endif
}

// The slow path of scan, apart so that the fast one stays small.
[[gnu::noinline]] Windows1252::Scan scanEachCharacter(std::string_view text) {
    using Scan = Windows1252::Scan;
    Scan result;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            ++result.characters;
            continue;
        }
        // The Latin-1 letters and signs (U+00A0 to U+00FF), the rest of Portuguese text, in two bytes.
        if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if ((next & 0xC0) == 0x80 && (lead == 0xC3 || next >= 0xA0)) {
                i += 2;
                ++result.characters;
                continue;
            }
        }
        const char32_t c = decodeOne(text, i);
        if (c == invalidCharacter || !inCodePage(c)) {
            result.firstInvalid = c;
            return result;
        }
        ++result.characters;
    }
    return result;
}

} // namespace

std::optional<char32_t> Windows1252::firstInvalidCharacter(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const char32_t c = decodeOne(text, i);
        if (c == invalidCharacter || !inCodePage(c))
            return c;
    }
    return std::nullopt;
}

Windows1252::Scan Windows1252::scan(std::string_view text) {
    return scan(text, text.data() + text.size());
}

Windows1252::Scan Windows1252::scan(std::string_view text, const char* readableEnd) {
    // The result is made only at the returns, from values in registers: a Scan filled in memory field
    // by field and then returned is read back before its stores are done, a stall on every text.
    if (text.empty())
        return { 0, std::nullopt };
#if defined(__SSE2__)
    // A short ASCII text, the most common of all, is told by one load.
    if (text.size() <= 16 && readableEnd - text.data() >= 16 &&
        _mm_movemask_epi8(firstBytes(text.data(), text.size())) == 0)
        return { text.size(), std::nullopt };
#endif
    // Without room for a load there (a text that ends its buffer, as a database gives its columns), a
    // short text is told ASCII byte by byte, cheaper than copying it out first.
    if (text.size() <= 16 && readableEnd - text.data() < 16) {
        unsigned char seen = 0;
        for (const char c : text)
            seen |= static_cast<unsigned char>(c);
        if (seen < 0x80)
            return { text.size(), std::nullopt };
    }
    const std::size_t characters = scanLatin1(text, readableEnd);
    if (characters != notLatin1)
        return { characters, std::nullopt };
    return scanEachCharacter(text);
}

std::size_t Windows1252::characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::string Windows1252::utf8Of(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

std::string Windows1252::replaceUnencodable(std::string_view text, std::size_t& replaced) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = decodeOne(text, i);
        if (c != invalidCharacter && inCodePage(c)) {
            out.append(text.substr(start, i - start));
        } else {
            out += '?';
            ++replaced;
        }
    }
    return out;
}

std::string Windows1252::foldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
            ++i;
            continue;
        }
        const std::size_t start = i;
        const char32_t c = decodeOne(text, i);
        if (c == invalidCharacter)
            out.append(text.substr(start, i - start));
        else
            appendUtf8(out, lowerCase(c));
    }
    return out;
}

std::string Windows1252::toUtf8(std::string_view singleByte) {
    std::string out;
    out.reserve(singleByte.size());
    for (char byte : singleByte) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80 || b >= 0xA0) {
            appendUtf8(out, b);
        } else {
            const char32_t c = highControls[b - 0x80];
            appendUtf8(out, c == 0 ? invalidCharacter : c);
        }
    }
    return out;
}

std::string Windows1252::fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = decodeOne(utf8, i);
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < highControls.size(); ++k) {
            if (highControls[k] != 0 && highControls[k] == c) {
                out += static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        }
        if (!found) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            throw DataSetError(std::string("O caractere ") + code +
                               " não pertence à página de código Windows-1252.");
        }
    }
    return out;
}

} // namespace pqv::data
