#include "framework/TextRoutines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pqv::framework {
namespace {

TEST(EmptyString, BlankTextsAreEmpty) {
    for (const char* text : { "", " ", "    ", "\t", " \r\n " }) {
        EXPECT_TRUE(EmptyString(text)) << '"' << text << '"';
    }
}

TEST(EmptyString, AnyVisibleCharacterMakesItNotEmpty) {
    for (const char* text : { "0", " 1", "a   ", "   .", "\xC3\xA9", "  _  " }) {
        EXPECT_FALSE(EmptyString(text)) << '"' << text << '"';
    }
}

struct AjustaCase {
    const char* text;
    int width;
    const char* expected;
};

void PrintTo(const AjustaCase& c, std::ostream* out) {
    *out << '"' << c.text << "\" " << c.width;
}

class AjustaTable : public testing::TestWithParam<AjustaCase> {};

TEST_P(AjustaTable, GivesTheStoredForm) {
    const AjustaCase& c = GetParam();
    EXPECT_EQ(Ajusta(c.text, c.width), c.expected) << "Ajusta(\"" << c.text << "\", " << c.width << ")";
}

INSTANTIATE_TEST_SUITE_P(Codes, AjustaTable,
                         testing::Values(
                             // Blank stays blank, exactly as it was.
                             AjustaCase { "", 4, "" }, AjustaCase { "    ", 4, "    " },
                             AjustaCase { "  ", 10, "  " },
                             // Short codes are right-aligned with leading zeros.
                             AjustaCase { "1", 4, "0001" }, AjustaCase { "12", 4, "0012" },
                             AjustaCase { "123", 10, "0000000123" },
                             // Blanks around the code do not count.
                             AjustaCase { " 12 ", 4, "0012" }, AjustaCase { "12  ", 4, "0012" },
                             AjustaCase { "  7", 10, "0000000007" },
                             // A full code is unchanged.
                             AjustaCase { "0001", 4, "0001" }, AjustaCase { "1234567890", 10, "1234567890" },
                             // An over-long code is trimmed but never cut: cutting would name another code.
                             AjustaCase { "12345", 4, "12345" }, AjustaCase { " 12345 ", 4, "12345" },
                             // Letters are padded like digits.
                             AjustaCase { "A1", 4, "00A1" }));

TEST(Ajusta, CountsCharactersNotBytes) {
    // "é" is two bytes in UTF-8 but one character of the code.
    EXPECT_EQ(Ajusta("\xC3\xA9", 3), "00\xC3\xA9");
}

} // namespace
} // namespace pqv::framework
