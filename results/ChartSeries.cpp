/*
 * Turns the answer counts of several indicators into the data of a stacked chart. chartParts first
 * merges the answer texts of all scales into one order of series, then walks the indicators and
 * writes each answer's count, tone and code where its series and its bar meet. Tones are worked
 * out for each indicator separately, with isNoJudgement deciding which answers stand outside the
 * scale.
 */
#include "results/ChartSeries.h"

#include "toolkit/data/Windows1252.h"

#include <algorithm>
#include <string_view>

namespace pqv::results {

namespace {

// Every answer text of the scales, each scale's order kept.
std::vector<std::string> mergedTexts(const std::vector<IndicatorCounts>& indicators) {
    std::vector<std::string> merged;
    for (const auto& indicator : indicators) {
        const auto& answers = indicator.answers;
        for (std::size_t k = 0; k < answers.size(); ++k) {
            if (std::find(merged.begin(), merged.end(), answers[k].text) != merged.end())
                continue;
            // Before the first later answer of this scale that is placed already, else at the end.
            auto at = merged.end();
            // With the scales (Ótimo, Bom) and (Excelente, Ótimo), Excelente finds Ótimo already
            // placed and goes before it: Excelente, Ótimo, Bom.
            for (std::size_t later = k + 1; later < answers.size() && at == merged.end(); ++later)
                at = std::find(merged.begin(), merged.end(), answers[later].text);
            // The insertion can move the vector's storage, so the position is looked up afresh for
            // each answer.
            merged.insert(at, answers[k].text);
        }
    }
    return merged;
}

// The colours of a scale's answers: the judgements spread from 0 to 1 in order, the others neutral.
std::vector<ui::Chart::Tone> tonesOf(const std::vector<IndicatorCounts::Answer>& answers) {
    const auto judgements = static_cast<std::size_t>(std::count_if(
        answers.begin(), answers.end(), [](const auto& answer) { return !isNoJudgement(answer.text); }));
    std::vector<ui::Chart::Tone> tones;
    std::size_t place = 0;
    for (const auto& answer : answers) {
        if (isNoJudgement(answer.text)) {
            tones.push_back(ui::Chart::Tone::none());
            continue;
        }
        // Three judgements get 0, 0.5 and 1. A single one gets 0, which also avoids a division by
        // zero.
        tones.push_back(ui::Chart::Tone::at(
            judgements > 1 ? static_cast<double>(place) / static_cast<double>(judgements - 1) : 0));
        ++place;
    }
    return tones;
}

} // namespace

// Only spaces at the ends are dropped, and case is folded before comparing, so " N/A " counts. The
// texts compared with must stay in lower case.
bool isNoJudgement(const std::string& answerText) {
    std::string_view text = answerText;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const std::string folded = data::Windows1252::foldCase(text);
    return folded == "não se aplica" || folded == "não aplicável" || folded == "n/a";
}

ChartParts chartParts(const std::vector<IndicatorCounts>& indicators) {
    ChartParts parts;
    const std::vector<std::string> texts = mergedTexts(indicators);
    const std::size_t bars = indicators.size();
    for (const auto& text : texts) {
        // Each series starts with a zero, no tone and an empty code for every bar, so a scale that
        // lacks the text needs no handling later.
        parts.series.push_back(
            { text, std::vector<double>(bars, 0), std::vector<std::optional<ui::Chart::Tone>>(bars) });
        parts.answerCodes.emplace_back(bars);
    }
    for (std::size_t c = 0; c < bars; ++c) {
        const IndicatorCounts& indicator = indicators[c];
        parts.categories.push_back(indicator.text);
        parts.indicatorKeys.push_back(indicator.key);
        const std::vector<ui::Chart::Tone> tones = tonesOf(indicator.answers);
        for (std::size_t k = 0; k < indicator.answers.size(); ++k) {
            const auto& answer = indicator.answers[k];
            // The search always finds the text, because texts was merged from these same
            // indicators.
            const auto s =
                static_cast<std::size_t>(std::find(texts.begin(), texts.end(), answer.text) - texts.begin());
            parts.series[s].values[c] = static_cast<double>(answer.count);
            parts.series[s].tones[c] = tones[k];
            parts.answerCodes[s][c] = answer.code;
        }
    }
    return parts;
}

} // namespace pqv::results
