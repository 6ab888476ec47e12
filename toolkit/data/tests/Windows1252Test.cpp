#include "toolkit/data/Windows1252.h"

#include "toolkit/data/DataSetError.h"

#include <gtest/gtest.h>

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
