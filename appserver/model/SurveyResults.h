#pragma once

#include "appserver/model/SurveyStatus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pqv::appserver {

// What the surveys of a set of quotes add up to. A survey is a matching quote whose survey was started
// (pending, closed or concluded); a quote not started has none.
struct SurveyResults {
    // One allowed answer of one indicator, with the number of surveys that hold it. Rows come by indicator
    // in the survey's order (CDARVINSPEC), and within one by answer order (NRORDEM); an indicator without
    // allowed answers has one row with an empty answer code.
    struct AnswerCount {
        std::string indicatorTreeCode; // CDARVINSPEC
        std::string indicatorKey;      // CDINSPECAO
        std::string indicatorText;     // NMINSPECAO
        std::string answerCode;        // CDRESPINSPEC
        std::string answerText;        // NMRESPINSPEC
        std::int64_t count { 0 };      // surveys holding this answer
        std::int64_t unanswered { 0 }; // surveys where the indicator has no answer (same on each row of it)

        bool operator==(const AnswerCount&) const = default;
    };
    struct StatusCount {
        SurveyStatus status { SurveyStatus::NotStarted };
        std::int64_t quotes { 0 };

        bool operator==(const StatusCount&) const = default;
    };

    std::vector<AnswerCount> answers;
    // The four statuses in their order (not started, pending, closed, concluded), zeros included.
    std::vector<StatusCount> statuses;
};

} // namespace pqv::appserver
