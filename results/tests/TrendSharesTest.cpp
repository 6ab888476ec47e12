/*
 * Checks the calculation that turns answer counts into monthly shares of favourable answers, with
 * no form or server involved. Two helpers build the packets that trendTable takes: answers by
 * month, indicator and answer, and answered surveys by month. The indicator scales passed beside
 * them decide which answers are favourable and which indicators get a line. The remaining cases
 * cover the rounding of the rule, the names of months and the limit on the length of a period.
 */
#include "results/TrendShares.h"

#include "toolkit/data/PacketBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace pqv;
using results::MonthShare;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Values must be added in the order of the columns declared here. An empty list of rows still
// gives a valid packet, with its columns and no records.
data::Packet answerPacket(const std::vector<std::tuple<const char*, const char*, const char*, int>>& rows) {
    data::PacketBuilder builder({ { "MESEVENTO", data::FieldType::Text, 6 },
                                  { "CDINSPECAO", data::FieldType::Text, 10 },
                                  { "CDRESPINSPEC", data::FieldType::Text, 5 },
                                  { "QTRESPOSTA", data::FieldType::Integer, 0 } });
    for (const auto& [month, indicator, answer, count] : rows)
        builder.beginRow().addText(month).addText(indicator).addText(answer).addInteger(count).endRow();
    return builder.finish();
}

data::Packet monthPacket(const std::vector<std::pair<const char*, int>>& rows) {
    data::PacketBuilder builder(
        { { "MESEVENTO", data::FieldType::Text, 6 }, { "QTPESQUISA", data::FieldType::Integer, 0 } });
    for (const auto& [month, count] : rows)
        builder.beginRow().addText(month).addInteger(count).endRow();
    return builder.finish();
}

TEST(TrendShares, TheFavourableAnswersAreTheFirstHalfOfTheScaleRoundedDownAndAtLeastOne) {
    // Whole-number halving gives 5 / 2 = 2 and 7 / 2 = 3. A scale of one answer would come to 0
    // and is raised to 1, while an empty scale stays at 0.
    const std::vector<std::pair<std::size_t, std::size_t>> cases { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 1 },
                                                                   { 4, 2 }, { 5, 2 }, { 6, 3 }, { 7, 3 } };
    for (const auto& [size, favourable] : cases)
        EXPECT_EQ(results::favourableAnswerCount(size), favourable) << "scale of " << size;
    EXPECT_THAT(results::favourableRuleText, HasSubstr("primeira metade"));
}

TEST(TrendShares, EachMonthFromTheFirstToTheLastWithGapsWhereAnIndicatorWasNotAnswered) {
    // Four answers make OT and BO favourable for I1; three make only SI favourable for I2.
    const std::vector<results::IndicatorScale> scales {
        { "I1", "Pontualidade", { "OT", "BO", "RE", "RU" } },
        { "I2", "Recomendaria?", { "SI", "TV", "NA" } },
        { "I9", "Sem escala", {} },
    };
    // November 2024 has no answered survey; I2 was not answered in December. "XX" is no longer in I1's
    // scale: answered, not favourable.
    const auto table =
        results::trendTable(scales,
                            answerPacket({ { "202410", "I1", "OT", 3 },
                                           { "202410", "I1", "BO", 2 },
                                           { "202410", "I1", "RE", 4 },
                                           { "202410", "I2", "SI", 1 },
                                           { "202410", "I2", "TV", 3 },
                                           { "202412", "I1", "RU", 2 },
                                           { "202412", "I1", "XX", 1 },
                                           { "202501", "I1", "BO", 5 },
                                           { "202501", "I2", "NA", 2 },
                                           { "202501", "I7", "OT", 9 } }),
                            monthPacket({ { "202410", 9 }, { "202412", 3 }, { "202501", 5 } }));
    EXPECT_THAT(table.months, ElementsAre("202410", "202411", "202412", "202501"));
    EXPECT_THAT(table.surveys, ElementsAre(9, 0, 3, 5));
    // I9 has an empty scale and I7 is not among the scales, so neither gets a line, although I7
    // has 9 answers in the packet.
    ASSERT_EQ(table.lines.size(), 2u);
    EXPECT_EQ(table.lines[0].key, "I1");
    EXPECT_EQ(table.lines[0].name, "Pontualidade");
    // October is 3 + 2 = 5 favourable of 3 + 2 + 4 = 9. December has RU 2 and XX 1, so 0 of 3: a
    // point at zero, unlike November's gap.
    EXPECT_THAT(table.lines[0].months,
                ElementsAre(MonthShare { 5, 9 }, std::nullopt, MonthShare { 0, 3 }, MonthShare { 5, 5 }));
    // October is SI 1 of 1 + 3 = 4, and January is 0 of 2, as NA is outside the first half.
    EXPECT_THAT(table.lines[1].months,
                ElementsAre(MonthShare { 1, 4 }, std::nullopt, std::nullopt, MonthShare { 0, 2 }));
    EXPECT_DOUBLE_EQ(table.lines[0].months[0]->share(), 5.0 / 9.0);

    EXPECT_TRUE(results::trendTable(scales, answerPacket({}), monthPacket({})).empty());
}

TEST(TrendShares, MonthsAreNamedAndAWrongOrTooLongPeriodIsRefused) {
    EXPECT_EQ(results::monthName("202501"), "jan/2025");
    EXPECT_EQ(results::monthName("202412"), "dez/2024");
    EXPECT_EQ(results::monthName("202403"), "mar/2024");
    EXPECT_THROW(results::monthName("202413"), std::runtime_error);
    // Six characters long like a valid month, so a check of the length alone would let it through.
    EXPECT_THROW(results::monthName("2025-1"), std::runtime_error);
    try {
        // Two rows are enough to span 125 × 12 + 1 = 1501 months, since the months between them
        // would be filled in. The try block is there to check the message, which EXPECT_THROW does
        // not look at.
        results::trendTable({}, answerPacket({}), monthPacket({ { "190001", 1 }, { "202501", 1 } }));
        FAIL() << "a period of 125 years was drawn";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("meses demais"));
    }
    // A hundred years is still drawn.
    EXPECT_EQ(results::trendTable({}, answerPacket({}), monthPacket({ { "192502", 1 }, { "202501", 1 } }))
                  .months.size(),
              1200u);
}

} // namespace
