#pragma once

#include "appserver/model/SurveyStatus.h"

#include <optional>
#include <string>
#include <vector>

namespace pqv::appserver {

// Which quotes of one branch a quote list holds. An absent restriction lets every quote through; a
// present list restricts to its codes (an empty list lets none through). Dates are "YYYYMMDD" and both
// bounds are included; the quote-number bounds are compared as stored texts.
struct QuoteFilter {
    struct DateRange {
        std::string first;
        std::string last;
    };

    std::string branchCode;
    std::optional<DateRange> eventDates;
    std::optional<std::string> numberFrom;
    std::optional<std::string> numberTo;
    std::optional<std::vector<std::string>> clientCodes;
    std::optional<std::vector<std::string>> serviceTypeCodes;
    std::optional<std::vector<std::string>> eventTypeCodes;
    std::vector<SurveyStatus> statuses;
};

} // namespace pqv::appserver
