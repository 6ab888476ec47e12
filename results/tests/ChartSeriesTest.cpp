/*
 * Checks how chartParts turns indicators with different answer scales into one set of stacked bar
 * series, and how isNoJudgement picks out answers that express no opinion. The first test pins the
 * merged order, values, codes and colours on small scales; the second checks the colour rule over
 * longer ones and follows the result into the chart's legend. The last tries the text matching on
 * its own. Within a series, values, codes and tones are indexed by bar, in the order of the
 * indicators.
 */
#include "results/ChartSeries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace pqv::results;
using ::testing::ElementsAre;
using Tone = pqv::ui::Chart::Tone;

namespace {

// "Ótimo" and "Bom" occur in two scales and must share one series each, while an indicator with no
// answers must still keep its bar.
TEST(ChartSeries, ScalesSharingTextsMergeInAnOrderThatKeepsEachScalesOwn) {
    // The code "NA" here belongs to a plain "Não", which must be coloured as the worst answer: the
    // text, not the code, tells whether an answer is a judgement.
    const std::vector<IndicatorCounts> indicators {
        { "1", "Pontualidade", { { "OT", "Ótimo", 5 }, { "BO", "Bom", 3 }, { "RU", "Ruim", 1 } } },
        { "2", "Sabor", { { "EX", "Excelente", 4 }, { "OT", "Ótimo", 2 }, { "BO", "Bom", 0 } } },
        { "3", "Recomendaria", { { "SI", "Sim", 7 }, { "NA", "Não", 1 } } },
        { "4", "Sem escala", {} },
    };
    const ChartParts parts = chartParts(indicators);
    EXPECT_THAT(parts.categories, ElementsAre("Pontualidade", "Sabor", "Recomendaria", "Sem escala"));
    std::vector<std::string> names;
    for (const auto& series : parts.series)
        names.push_back(series.name);
    // Only this order suits the first two scales: the second puts "Excelente" before "Ótimo", both
    // put "Ótimo" before "Bom", and the first puts "Bom" before "Ruim".
    EXPECT_THAT(names, ElementsAre("Excelente", "Ótimo", "Bom", "Ruim", "Sim", "Não"));
    // Each bar's values by series; a zero where the scale has no such answer, or none was given.
    EXPECT_THAT(parts.series[0].values, ElementsAre(0, 4, 0, 0));
    EXPECT_THAT(parts.series[1].values, ElementsAre(5, 2, 0, 0));
    EXPECT_THAT(parts.series[2].values, ElementsAre(3, 0, 0, 0));
    // The codes tell apart two kinds of zero: "Bom" was offered for "Sabor" but nobody chose it,
    // so its code is there, while the last two bars have no such answer and get an empty code.
    EXPECT_THAT(parts.answerCodes[2], ElementsAre("BO", "BO", "", ""));
    EXPECT_THAT(parts.indicatorKeys, ElementsAre("1", "2", "3", "4"));
    // Each part's colour from its place in its own bar's scale: the best green, the worst red.
    const std::optional<Tone> no;
    EXPECT_THAT(parts.series[0].tones, ElementsAre(no, Tone::at(0), no, no));            // Excelente
    // The same series takes a different tone in each bar: "Ótimo" is first of three in one scale,
    // giving 0, and second of three in the other, giving 1 / 2 = 0.5.
    EXPECT_THAT(parts.series[1].tones, ElementsAre(Tone::at(0), Tone::at(0.5), no, no)); // Ótimo
    EXPECT_THAT(parts.series[2].tones, ElementsAre(Tone::at(0.5), Tone::at(1), no, no)); // Bom
    EXPECT_THAT(parts.series[3].tones, ElementsAre(Tone::at(1), no, no, no));            // Ruim
    EXPECT_THAT(parts.series[5].tones, ElementsAre(no, no, Tone::at(1), no));            // Não
}

// The third scale has six answers but only five judgements. "Muito insatisfeito" must therefore
// reach shade 1, not the 4 / 5 it would get if the neutral answer after it took a place.
TEST(ChartSeries, EveryBarGoesFromGreenToRedInItsOwnScaleAndNoJudgementTakesNoPlaceOnIt) {
    // The demo's scales: "Ótimo" first in one and second in another, "Não se aplica" after the worst.
    const std::vector<IndicatorCounts> indicators {
        { "1",
          "Cordialidade",
          { { "OT", "Ótimo", 5 }, { "BO", "Bom", 3 }, { "RG", "Regular", 1 }, { "RU", "Ruim", 1 } } },
        { "2",
          "Sabor dos pratos servidos",
          { { "EX", "Excelente", 4 },
            { "OT", "Ótimo", 2 },
            { "BO", "Bom", 1 },
            { "RG", "Regular", 0 },
            { "RU", "Ruim", 1 } } },
        { "3",
          "Decoração",
          { { "MS", "Muito satisfeito", 2 },
            { "SA", "Satisfeito", 2 },
            { "IN", "Indiferente", 1 },
            { "IS", "Insatisfeito", 0 },
            { "MI", "Muito insatisfeito", 1 },
            { "NA", "Não se aplica", 3 } } },
    };
    const ChartParts parts = chartParts(indicators);
    for (std::size_t bar = 0; bar < indicators.size(); ++bar) {
        // The bar's parts from top to bottom, in series order.
        std::vector<Tone> tones;
        for (const auto& series : parts.series)
            if (series.tones[bar])
                tones.push_back(*series.tones[bar]);
        // An answer with a count of zero, such as "Regular" in the second bar, still needs its
        // tone. The assertion also ends the test before front() and back() could be called on an
        // empty list.
        ASSERT_EQ(tones.size(), indicators[bar].answers.size()) << bar;
        std::vector<Tone> judgements;
        // Neutral tones are left out before comparing, since they have no place between green and
        // red.
        std::copy_if(tones.begin(), tones.end(), std::back_inserter(judgements),
                     [](const Tone& t) { return !t.neutral; });
        EXPECT_DOUBLE_EQ(judgements.front().shade, 0) << bar;
        EXPECT_DOUBLE_EQ(judgements.back().shade, 1) << bar;
        // Strictly greater, so that no two judgements of one bar get the same colour.
        for (std::size_t k = 1; k < judgements.size(); ++k)
            EXPECT_GT(judgements[k].shade, judgements[k - 1].shade) << bar << ", " << k;
    }
    // The name must be one of the series: any other gives an empty vector, which the lookups below
    // would index out of range.
    const auto tonesOf = [&](const char* name) {
        for (const auto& series : parts.series)
            if (series.name == name)
                return series.tones;
        return std::vector<std::optional<Tone>>();
    };
    EXPECT_EQ(tonesOf("Excelente")[1], Tone::at(0));
    EXPECT_EQ(tonesOf("Ótimo")[0], Tone::at(0));
    // Second of five answers, so one step of four: 1 / 4 = 0.25.
    EXPECT_EQ(tonesOf("Ótimo")[1], Tone::at(0.25));
    EXPECT_EQ(tonesOf("Muito insatisfeito")[2], Tone::at(1));
    EXPECT_EQ(tonesOf("Não se aplica")[2], Tone::none());

    // The chart's legend: a line per scale, with the colours of its bar.
    pqv::ui::Chart chart;
    chart.setData(parts.categories, parts.series);
    const auto lines = chart.legendLines();
    // An assertion rather than an expectation, because the checks after it index into the three
    // lines. They follow the order of the bars.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1][0], (pqv::ui::Chart::LegendEntry { "Excelente", Tone::at(0) }));
    EXPECT_EQ(lines[1][1], (pqv::ui::Chart::LegendEntry { "Ótimo", Tone::at(0.25) }));
    EXPECT_EQ(lines[0][0], (pqv::ui::Chart::LegendEntry { "Ótimo", Tone::at(0) }));
    // The neutral answer ends its legend line, after the worst judgement, as in its scale.
    EXPECT_EQ(lines[2].back(), (pqv::ui::Chart::LegendEntry { "Não se aplica", Tone::none() }));
}

// The capital "Ã" needs case folding beyond ASCII, and the padded text needs trimming. The refused
// texts show that sharing a word is not enough: "Não" alone is a real answer, and an empty text is
// no match.
TEST(ChartSeries, NoJudgementAnswersAreKnownByTheirTextInEitherCase) {
    for (const char* text : { "Não se aplica", "NÃO SE APLICA", " não se aplica ", "Não aplicável", "N/A" })
        EXPECT_TRUE(isNoJudgement(text)) << text;
    for (const char* text : { "Não", "Ruim", "Aplica-se", "" })
        EXPECT_FALSE(isNoJudgement(text)) << text;
}

} // namespace
