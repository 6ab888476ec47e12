#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pqv::appserver {

// The surveys of a set of quotes month by month of their event date: how many surveys held each answer
// of each indicator, and how many surveys held any answer. Months without an answered survey are absent.
struct SurveyTrend {
    struct AnswerCount {
        std::string month;        // "YYYYMM" of DTEVENTO
        std::string indicatorKey; // CDINSPECAO
        std::string answerCode;   // CDRESPINSPEC
        std::int64_t count { 0 }; // surveys of that month holding this answer

        bool operator==(const AnswerCount&) const = default;
    };
    struct MonthCount {
        std::string month;          // "YYYYMM"
        std::int64_t surveys { 0 }; // surveys of that month holding at least one answer code

        bool operator==(const MonthCount&) const = default;
    };

    // By month, then indicator key, then answer code.
    std::vector<AnswerCount> answers;
    // By month.
    std::vector<MonthCount> months;
};

} // namespace pqv::appserver
