#include "results/ChartSeries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace pqv::results;
using ::testing::ElementsAre;

namespace {

TEST(ChartSeries, ScalesSharingTextsMergeInAnOrderThatKeepsEachScalesOwn) {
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
    EXPECT_THAT(names, ElementsAre("Excelente", "Ótimo", "Bom", "Ruim", "Sim", "Não"));
    // Each bar's values by series; a zero where the scale has no such answer, or none was given.
    EXPECT_THAT(parts.series[0].values, ElementsAre(0, 4, 0, 0));
    EXPECT_THAT(parts.series[1].values, ElementsAre(5, 2, 0, 0));
    EXPECT_THAT(parts.series[2].values, ElementsAre(3, 0, 0, 0));
    EXPECT_THAT(parts.answerCodes[2], ElementsAre("BO", "BO", "", ""));
    EXPECT_THAT(parts.indicatorKeys, ElementsAre("1", "2", "3", "4"));
    // The colour of the first scale that has the text: the best green, the worst red.
    EXPECT_DOUBLE_EQ(parts.series[1].shade, 0);   // Ótimo, first of Pontualidade
    EXPECT_DOUBLE_EQ(parts.series[0].shade, 0);   // Excelente, first of Sabor
    EXPECT_DOUBLE_EQ(parts.series[2].shade, 0.5); // Bom
    EXPECT_DOUBLE_EQ(parts.series[5].shade, 1);   // Não
}

} // namespace
