#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pqv::appserver {

// The survey status of a quote (IDSTATUSAUDI): not started (stored as the empty code), pending "1",
// closed "2", concluded "4".
enum class SurveyStatus { NotStarted, Pending, Closed, Concluded };

// The stored one-character code of a status.
inline std::string_view surveyStatusCode(SurveyStatus status) {
    switch (status) {
    case SurveyStatus::NotStarted:
        return "";
    case SurveyStatus::Pending:
        return "1";
    case SurveyStatus::Closed:
        return "2";
    case SurveyStatus::Concluded:
        return "4";
    }
    return "";
}

// The status of a stored code, or nothing when the code is not one of the four.
inline std::optional<SurveyStatus> surveyStatusFromCode(std::string_view code) {
    if (code.empty())
        return SurveyStatus::NotStarted;
    if (code == "1")
        return SurveyStatus::Pending;
    if (code == "2")
        return SurveyStatus::Closed;
    if (code == "4")
        return SurveyStatus::Concluded;
    return std::nullopt;
}

} // namespace pqv::appserver
