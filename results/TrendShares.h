#pragma once

#include "toolkit/data/Packet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pqv::results {

// The favourable answers of a scale are its first ones, as the scale orders them: the first half of its
// answers, rounded down, and at least the first (of 4 or 5 answers the first 2, of 3 or 2 the first).
// This is the one place that rule is kept; favourableRuleText says it to the user.
std::size_t favourableAnswerCount(std::size_t scaleSize);
extern const char* const favourableRuleText;

// One indicator and its allowed answers' codes, in the scale's order.
struct IndicatorScale {
    std::string key;
    std::string name;
    std::vector<std::string> answerCodes;
};

// The favourable answers of one indicator in one month, out of the surveys that answered it.
struct MonthShare {
    std::int64_t favourable = 0;
    std::int64_t answered = 0;

    double share() const { return static_cast<double>(favourable) / static_cast<double>(answered); }
    bool operator==(const MonthShare&) const = default;
};

// The surveys month by month: every month from the first to the last that had an answered survey, the
// answered surveys of each, and per indicator its share of favourable answers where it was answered (none
// in a month where it was not).
struct TrendTable {
    struct Line {
        std::string key;
        std::string name;
        std::vector<std::optional<MonthShare>> months;
    };
    std::vector<std::string> months; // "YYYYMM"
    std::vector<std::int64_t> surveys;
    std::vector<Line> lines;

    bool empty() const { return months.empty(); }
};

// The table from the indicators' scales and the two packets of GetEvolucaoPesq (answers per month,
// indicator and answer code; answered surveys per month). An answer code the scale does not have counts
// as answered, not as favourable. Raises when the months span more than maxMonths.
TrendTable trendTable(const std::vector<IndicatorScale>& scales, const data::Packet& answers,
                      const data::Packet& months);
constexpr std::size_t maxTrendMonths = 1200;

// "202501" as "jan/2025".
std::string monthName(const std::string& month);

} // namespace pqv::results
