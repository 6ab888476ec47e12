#pragma once

#include "toolkit/ui/Chart.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pqv::results {

// The counts of one indicator, its answers in their order.
struct IndicatorCounts {
    struct Answer {
        std::string code;
        std::string text;
        std::int64_t count = 0;
    };
    std::string key;
    std::string text;
    std::vector<Answer> answers;
};

// What the chart shows for the indicators: one bar per indicator, one series per answer text. Scales
// share texts ("Ótimo" in two of them), so the series are the texts of every scale merged in an order
// that keeps each scale's own (a text another scale puts before a known one comes before it): each bar
// is then stacked in its answers' order. The colour of a part comes from its answer's place in that bar's
// own scale, green for the first to red for the last, so that "Ótimo" is green where it comes first and
// yellow-green under "Excelente"; an answer that is no judgement ("Não se aplica") is grey and takes no
// place on the scale.
struct ChartParts {
    std::vector<std::string> categories;
    std::vector<ui::Chart::Series> series;
    // Per category, the indicator key; per series and category, the answer code ("" where the series has
    // no part in that bar).
    std::vector<std::string> indicatorKeys;
    std::vector<std::vector<std::string>> answerCodes;
};

ChartParts chartParts(const std::vector<IndicatorCounts>& indicators);

// Whether an answer is no judgement on the indicator ("Não se aplica", "Não aplicável", "N/A"; letters in
// either case).
bool isNoJudgement(const std::string& answerText);

} // namespace pqv::results
