/*
 * Checks the rules that InputCheck applies to raw arguments. A list text is split into codes, each
 * held to a character set and a length limit, and a day count becomes an eight-digit date text.
 * Anything outside the rules throws a Refusal whose message names the field by the label passed
 * in.
 */
#include "appserver/service/InputCheck.h"
#include "appserver/store/Refusal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace pqv::appserver {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The limit applies to each code, not to the whole text. In " 001 ,, 002 ," the blanks around the
// codes and the two empty entries go, leaving 001 and 002; a text of blanks and commas gives an
// empty list, not a refusal.
TEST(InputCheckTest, ListTextIsSplitAtCommasWithBlanksAndEmptyEntriesDropped) {
    EXPECT_THAT(InputCheck::codeList("001,002,003", 3, "x"), ElementsAre("001", "002", "003"));
    EXPECT_THAT(InputCheck::codeList(" 001 ,, 002 ,", 3, "x"), ElementsAre("001", "002"));
    EXPECT_THAT(InputCheck::codeList("", 3, "x"), IsEmpty());
    EXPECT_THAT(InputCheck::codeList(" , ", 3, "x"), IsEmpty());
    EXPECT_THAT(InputCheck::codeList("12.345.678/0001-90", 21, "x"), ElementsAre("12.345.678/0001-90"));
}

TEST(InputCheckTest, CodeWithOtherCharactersOrTooLongIsRefused) {
    // These texts are far shorter than 21, so their characters alone cause the refusal.
    for (const char* text : { "00'1", "0;1", "a=b", "(1)", "x\ty", "é" })
        EXPECT_THROW(InputCheck::codeList(text, 21, "clientes"), Refusal) << text;
    // One code over the limit refuses the whole list, although 001 is valid.
    EXPECT_THROW(InputCheck::codeList("001,0002", 3, "tipos"), Refusal);
    try {
        InputCheck::code("00001", 4, "filial");
        FAIL() << "a five-character branch code passed";
    } catch (const Refusal& refusal) {
        EXPECT_STREQ(refusal.what(), "Código inválido em filial: \"00001\" (máximo de 4 caracteres).");
    }
}

// The message keeps the first 40 characters and adds dots, so a 100001-character argument cannot
// swell the reply or a log.
TEST(InputCheckTest, RefusalQuotesOnlyTheBeginningOfALongCode) {
    try {
        InputCheck::code(std::string(100000, '9') + "'", 10, "orçamento");
        FAIL();
    } catch (const Refusal& refusal) {
        EXPECT_EQ(std::string(refusal.what()),
                  "Código inválido em orçamento: \"" + std::string(40, '9') + "...\".");
    }
}

TEST(InputCheckTest, TooManyCodesInOneListAreRefused) {
    std::string text;
    // Gives 5001 short codes, each within the limit of 21. The final comma adds no entry, so the
    // number of codes is the ground for refusal.
    for (int i = 0; i < 5001; ++i)
        text += std::to_string(i) + ",";
    EXPECT_THROW(InputCheck::codeList(text, 21, "clientes"), Refusal);
}

// Day 0 is 30 December 1899 and the fraction is dropped towards zero. So -1.25 gives day -1, 29
// December, where rounding down would give the 28th, and -0.5 stays on day 0.
TEST(InputCheckTest, DayCountBecomesTheCalendarDay) {
    struct Case {
        double days;
        const char* text;
    };
    // A negative day count keeps its time of day as a positive fraction: -1.25 is 29 December 1899, 06:00.
    for (const auto& c : std::vector<Case> { { 0, "18991230" },
                                             { 1, "18991231" },
                                             { 2, "19000101" },
                                             { 45292, "20240101" },
                                             { 45292.999, "20240101" },
                                             { 45351, "20240229" },
                                             { -1, "18991229" },
                                             { -1.25, "18991229" },
                                             { -0.5, "18991230" } })
        EXPECT_EQ(InputCheck::dayText(c.days, "d"), c.text) << c.days;
}

TEST(InputCheckTest, DayCountOutsideTheCalendarIsRefused) {
    // NaN is listed because it compares false with every bound: a check that refuses just values
    // below the minimum or above the maximum would let it through.
    for (const double days :
         { 1e9, -1e9, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_THROW(InputCheck::dayText(days, "data"), Refusal) << days;
}

} // namespace
} // namespace pqv::appserver
