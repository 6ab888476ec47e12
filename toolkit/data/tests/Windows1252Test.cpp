#include "toolkit/data/Windows1252.h"

#include "toolkit/data/DataSetError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pqv::data {
namespace {

TEST(Windows1252, acceptsExactlyTheCodePageRepertoire) {
    EXPECT_FALSE(Windows1252::firstInvalidCharacter("Pesquisa de Satisfação — “ok” €"));
    EXPECT_FALSE(Windows1252::firstInvalidCharacter(std::string("\t\r\n\x01", 4)));
    EXPECT_FALSE(Windows1252::firstInvalidCharacter("ÿ Ÿ Š š Ž ž Œ œ ƒ ˆ ˜ ‰ ™"));
    EXPECT_EQ(Windows1252::firstInvalidCharacter("a\u0100b"), char32_t(0x100));
    EXPECT_EQ(Windows1252::firstInvalidCharacter("\u0080"), char32_t(0x80));
    EXPECT_EQ(Windows1252::firstInvalidCharacter("😀"), char32_t(0x1F600));
    EXPECT_EQ(Windows1252::firstInvalidCharacter("\xE2\x82"), char32_t(0xFFFD));     // truncated sequence
    EXPECT_EQ(Windows1252::firstInvalidCharacter("\xC0\xA0"), char32_t(0xFFFD));     // overlong form
    EXPECT_EQ(Windows1252::firstInvalidCharacter("\xED\xA0\x80"), char32_t(0xFFFD)); // surrogate
}

TEST(Windows1252, replaceUnencodablePutsAQuestionMarkForEachCharacterOrBadByteAndCountsThem) {
    struct Case {
        std::string text;
        std::string fitted;
        std::size_t replaced;
    };
    for (const Case& c : {
             Case { "Ótimo, € 10 — “bom”", "Ótimo, € 10 — “bom”", 0 },
             Case { "Equipe ✓ chegou 😀 cedo", "Equipe ? chegou ? cedo", 2 },
             Case { "a\xFF"
                    "b",
                    "a?b", 1 },         // a byte that is not UTF-8
             Case { "a\xC3", "a?", 1 }, // a sequence cut short at the end
             Case { "\xE2\x9C"
                    "b",
                    "?b", 1 },                // cut short before another character
             Case { "\xC2\x81", "?", 1 },     // a C1 control
             Case { "\xEF\xBF\xBD", "?", 1 }, // U+FFFD itself
             Case { "", "", 0 },
         }) {
        std::size_t replaced = 5;
        EXPECT_EQ(Windows1252::replaceUnencodable(c.text, replaced), c.fitted) << c.text;
        EXPECT_EQ(replaced, 5 + c.replaced) << c.text;
        EXPECT_FALSE(Windows1252::firstInvalidCharacter(Windows1252::replaceUnencodable(c.text, replaced)));
    }
}

TEST(Windows1252, countsCharactersNotBytes) {
    EXPECT_EQ(Windows1252::characterCount("ação"), 4u);
    EXPECT_EQ(Windows1252::characterCount("€"), 1u);
    EXPECT_EQ(Windows1252::characterCount(""), 0u);
}

// scan reads a text once for both checks; each case is met alone and inside ASCII runs, at the start,
// the middle and the end of the text.
TEST(Windows1252, scanCountsAndFindsTheFirstMisfitLikeTheSeparateChecks) {
    struct Case {
        std::string text;
        std::size_t characters; // when everything fits
        std::optional<char32_t> firstInvalid;
    };
    const std::vector<Case> cases = {
        { "", 0, std::nullopt },
        { "Confraternização", 16, std::nullopt },
        { "\u00A0\u00BF\u00C0\u00FF", 4, std::nullopt }, // both ends of C2 and C3 sequences
        { "€ “Ÿ” ™", 7, std::nullopt },
        { "\u0080", 0, char32_t(0x80) }, // C2 80..9F are C1 controls
        { "\u009F", 0, char32_t(0x9F) },
        { "a\u0100b", 0, char32_t(0x100) },
        { "\xC3", 0, char32_t(0xFFFD) },  // lead byte at the end
        { "\xC3(", 0, char32_t(0xFFFD) }, // lead byte without its continuation
        { "\xC2\xC3\xA7", 0, char32_t(0xFFFD) },
        { "\xC0\xA0", 0, char32_t(0xFFFD) }, // overlong form
        { "😀", 0, char32_t(0x1F600) },
    };
    const std::string run = "Pesquisa de satisfa"; // 19 ASCII characters
    for (const Case& c : cases) {
        for (const std::string& text : { c.text, run + c.text, c.text + run, run + c.text + run }) {
            SCOPED_TRACE(testing::PrintToString(text));
            const Windows1252::Scan scan = Windows1252::scan(text);
            EXPECT_EQ(scan.firstInvalid, Windows1252::firstInvalidCharacter(text));
            EXPECT_EQ(scan.firstInvalid, c.firstInvalid);
            if (!c.firstInvalid) {
                EXPECT_EQ(scan.characters, Windows1252::characterCount(text));
                EXPECT_EQ(scan.characters, c.characters + (text.size() - c.text.size()));
            }
        }
    }
}

// A short text that ends its buffer (no 16 bytes readable from its start, as a database column's text
// may be) is told ASCII byte by byte: for every length up to 17, a text of ASCII, and the same with an
// accented letter, a C1 control, a lone lead byte or a character outside the code page at each place,
// scanned where nothing follows it, against the separate checks.
TEST(Windows1252, scanOfAShortTextThatEndsItsBufferIsExact) {
    const std::string inserts[] = { "\u00E7", "\u0080", "\xC3", "\u0100", "\u00FF", "\x7F" };
    for (std::size_t length = 0; length <= 17; ++length) {
        std::vector<std::string> texts { std::string(length, 'a') };
        for (const std::string& insert : inserts)
            for (std::size_t at = 0; at + insert.size() <= length; ++at)
                texts.push_back(std::string(at, 'a') + insert +
                                std::string(length - at - insert.size(), 'b'));
        for (const std::string& text : texts) {
            SCOPED_TRACE(testing::PrintToString(text));
            // Heap bytes of exactly the text's size: a read past them is caught by the address sanitizer.
            const auto buffer = std::make_unique<char[]>(text.size());
            std::memcpy(buffer.get(), text.data(), text.size());
            const std::string_view atTheEnd(buffer.get(), text.size());
            const Windows1252::Scan scan = Windows1252::scan(atTheEnd);
            EXPECT_EQ(scan.firstInvalid, Windows1252::firstInvalidCharacter(text));
            if (!scan.firstInvalid) {
                EXPECT_EQ(scan.characters, Windows1252::characterCount(text));
            }
        }
    }
}

// scan reads 16 bytes at a time when a text holds only ASCII and two-byte Latin-1 characters: each case
// puts a character or a misfit where the blocks meet (bytes 15 and 16, 31 and 32) or at the very end.
TEST(Windows1252, scanIsExactWhereItsBlocksMeet) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t characters; // when everything fits
        std::optional<char32_t> firstInvalid;
    };
    const std::string a15(15, 'a');
    const std::string a16(16, 'a');
    const std::string a31(31, 'a');
    const std::string a32(32, 'a');
    std::string cedillas32; // 16 characters in 32 bytes
    for (int i = 0; i < 16; ++i)
        cedillas32 += "ç";
    const std::vector<Case> cases = {
        { "ASCII, one block", a16, 16, std::nullopt },
        { "ASCII, one block and one byte", a16 + "b", 17, std::nullopt },
        { "ASCII, two blocks less one byte", a31, 31, std::nullopt },
        { "ASCII, two blocks", a32, 32, std::nullopt },
        { "ASCII, two blocks and one byte", a32 + "b", 33, std::nullopt },
        { "two-byte character ending the first block", std::string(14, 'a') + "ç", 15, std::nullopt },
        { "two-byte character split between blocks", a15 + "ç" + a15, 31, std::nullopt },
        { "two-byte character opening the second block", a16 + "ç", 17, std::nullopt },
        { "two-byte character split between the second and third blocks", a31 + "é", 32, std::nullopt },
        { "two-byte characters filling two blocks", cedillas32, 16, std::nullopt },
        { "two-byte characters shifted by one byte", "a" + cedillas32, 17, std::nullopt },
        { "no-break space (C2 A0) split between blocks", a15 + "\u00A0", 16, std::nullopt },
        { "three-byte character split between blocks", std::string(14, 'a') + "€" + "b", 16, std::nullopt },
        { "three-byte character ending the first block", std::string(13, 'a') + "“", 14, std::nullopt },
        { "two-byte character outside the code page split between blocks", a15 + "\u0100", 0,
          char32_t(0x100) },
        { "two-byte Windows-1252 letter split between blocks", a15 + "Š" + "b", 17, std::nullopt },
        { "C1 control split between blocks", a15 + "\u0085", 0, char32_t(0x85) },
        { "lead byte ending a short text", "ab\xC3", 0, char32_t(0xFFFD) },
        { "lead byte after a two-byte character ending a short text", "ç\xC3", 0, char32_t(0xFFFD) },
        { "lead byte ending a text of one block and some bytes", a16 + "ab\xC3", 0, char32_t(0xFFFD) },
        { "lead byte ending a full block", a15 + "\xC3", 0, char32_t(0xFFFD) },
        { "lead byte ending two full blocks", a31 + "\xC3", 0, char32_t(0xFFFD) },
        { "lead byte at the end of a first block, ASCII after", a15 + "\xC3" + "b", 0, char32_t(0xFFFD) },
        { "continuation opening the second block alone", a16 + "\xA7", 0, char32_t(0xFFFD) },
        { "continuation after a complete character", a15 + "ç\xA7", 0, char32_t(0xFFFD) },
        { "two lead bytes in a row across blocks", a15 + "\xC3\xC3\xA7", 0, char32_t(0xFFFD) },
        { "overlong form split between blocks", a15 + "\xC1\x81", 0, char32_t(0xFFFD) },
        { "byte FF", a16 + "\xFF", 0, char32_t(0xFFFD) },
        { "four-byte character split between blocks", std::string(14, 'a') + "😀", 0, char32_t(0x1F600) },
        { "truncated three-byte sequence ending the text", a16 + "\xE2\x82", 0, char32_t(0xFFFD) },
        { "NUL bytes are ASCII", std::string("a\0\0b", 4) + a16, 20, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Windows1252::Scan scan = Windows1252::scan(c.text);
        EXPECT_EQ(scan.firstInvalid, c.firstInvalid);
        EXPECT_EQ(scan.firstInvalid, Windows1252::firstInvalidCharacter(c.text));
        if (!c.firstInvalid) {
            EXPECT_EQ(scan.characters, c.characters);
        }
        // Inside a buffer that goes on with a continuation byte (which would complete a lead byte ending
        // the text) and ASCII: what follows the text is never taken for part of it.
        const std::string buffer = c.text + "\xA7" + std::string(19, 'z');
        const Windows1252::Scan inBuffer = Windows1252::scan(
            std::string_view(buffer).substr(0, c.text.size()), buffer.data() + buffer.size());
        EXPECT_EQ(inBuffer.firstInvalid, c.firstInvalid);
        if (!c.firstInvalid) {
            EXPECT_EQ(inBuffer.characters, c.characters);
        }
    }
}

// Every pair of bytes, at every place around the first two block boundaries, within ASCII: scan agrees
// with the character-by-character decode (firstInvalidCharacter) and the count of characterCount, also
// when the text lies in a buffer that goes on with a continuation byte and ASCII.
TEST(Windows1252, scanAgreesWithTheDecoderForEveryBytePairAtEveryPlace) {
    for (std::size_t place = 0; place <= 34; ++place) {
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            for (int next = 0; next <= 0xFF; ++next) {
                std::string text(place, 'x');
                text += static_cast<char>(lead);
                text += static_cast<char>(next);
                text.append(place % 3 == 0 ? 0 : 20 - place % 7, 'y');
                const std::optional<char32_t> expected = Windows1252::firstInvalidCharacter(text);
                const std::size_t characters = expected ? 0 : Windows1252::characterCount(text);
                const Windows1252::Scan scan = Windows1252::scan(text);
                const std::string buffer = text + "\xA7" + std::string(19, 'z');
                const Windows1252::Scan inBuffer = Windows1252::scan(
                    std::string_view(buffer).substr(0, text.size()), buffer.data() + buffer.size());
                if (scan.firstInvalid != expected || inBuffer.firstInvalid != expected ||
                    (!expected && (scan.characters != characters || inBuffer.characters != characters))) {
                    ADD_FAILURE() << "place " << place << ", bytes " << std::hex << lead << ' ' << next;
                    return;
                }
            }
        }
    }
}

TEST(Windows1252, foldsTheCaseOfItsLetters) {
    EXPECT_EQ(Windows1252::foldCase("ÁÉÍÓÚ ÇÃÕ Ü ŠŽŒŸ ABC × ß"), "áéíóú çãõ ü šžœÿ abc × ß");
}

TEST(Windows1252, convertsToAndFromTheSingleByteForm) {
    const std::string text = "Avaliação € “x”";
    const std::string single = Windows1252::fromUtf8(text);
    EXPECT_EQ(single, "Avalia\xE7\xE3o \x80 \x93x\x94");
    EXPECT_EQ(Windows1252::toUtf8(single), text);
    EXPECT_THROW(Windows1252::fromUtf8("\u4E2D"), DataSetError);
}

} // namespace
} // namespace pqv::data
