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
// is then stacked in its answers' order. A series' colour comes from its text's place in the first scale
// that has it.
struct ChartParts {
    std::vector<std::string> categories;
    std::vector<ui::Chart::Series> series;
    // Per category, the indicator key; per series and category, the answer code ("" where the series has
    // no part in that bar).
    std::vector<std::string> indicatorKeys;
    std::vector<std::vector<std::string>> answerCodes;
};

ChartParts chartParts(const std::vector<IndicatorCounts>& indicators);

} // namespace pqv::results
