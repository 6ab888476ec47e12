#include "toolkit/data/Windows1252.h"

#include "toolkit/data/DataSetError.h"

#include <gtest/gtest.h>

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
