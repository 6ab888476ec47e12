/*
 * Turns the counts of each indicator into the parts of a stacked chart. mergedTexts first fixes
 * the order of the series; chartParts then lays out a full grid of zero values and empty codes,
 * series by category, and fills in the cells that each indicator has. Both passes read the same
 * indicators, so the search for an answer's text in the merged list finds it.
 */
#include "results/ChartSeries.h"

#include <algorithm>

namespace pqv::results {

namespace {

// Every answer text of the scales, each scale's order kept.
std::vector<std::string> mergedTexts(const std::vector<IndicatorCounts>& indicators) {
    std::vector<std::string> merged;
    for (const auto& indicator : indicators) {
        const auto& answers = indicator.answers;
        for (std::size_t k = 0; k < answers.size(); ++k) {
            // A text that is placed already keeps its place, even where this scale would order it
            // differently.
            if (std::find(merged.begin(), merged.end(), answers[k].text) != merged.end())
                continue;
            // Before the first later answer of this scale that is placed already, else at the end.
            auto at = merged.end();
            // With A, C placed and a scale A, B, C, the text B finds C at index 1 and is inserted
            // there, which gives A, B, C.
            for (std::size_t later = k + 1; later < answers.size() && at == merged.end(); ++later)
                at = std::find(merged.begin(), merged.end(), answers[later].text);
            merged.insert(at, answers[k].text);
        }
    }
    return merged;
}

} // namespace

ChartParts chartParts(const std::vector<IndicatorCounts>& indicators) {
    ChartParts parts;
    const std::vector<std::string> texts = mergedTexts(indicators);
    const std::size_t bars = indicators.size();
    for (const auto& text : texts) {
        // A shade of -1 marks a series whose colour is not chosen yet.
        parts.series.push_back({ text, -1, std::vector<double>(bars, 0) });
        parts.answerCodes.emplace_back(bars);
    }
    for (std::size_t c = 0; c < bars; ++c) {
        const IndicatorCounts& indicator = indicators[c];
        parts.categories.push_back(indicator.text);
        parts.indicatorKeys.push_back(indicator.key);
        const std::size_t scale = indicator.answers.size();
        for (std::size_t k = 0; k < scale; ++k) {
            const auto& answer = indicator.answers[k];
            const auto s =
                static_cast<std::size_t>(std::find(texts.begin(), texts.end(), answer.text) - texts.begin());
            parts.series[s].values[c] = static_cast<double>(answer.count);
            parts.answerCodes[s][c] = answer.code;
            // The first scale with the text sets the shade, from 0 for its first answer to 1 for
            // its last: five answers give 0, 0.25, 0.5, 0.75 and 1. A scale of one answer takes 0,
            // which avoids a division by zero.
            if (parts.series[s].shade < 0)
                parts.series[s].shade =
                    scale > 1 ? static_cast<double>(k) / static_cast<double>(scale - 1) : 0;
        }
    }
    return parts;
}

} // namespace pqv::results
