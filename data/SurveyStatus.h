#pragma once

#include <string_view>

namespace pqv::data {

// The survey status of a quote (cdsOrca.IDSTATUSAUDI).
namespace SurveyStatus {
inline constexpr std::string_view NotStarted = "";
inline constexpr std::string_view Pending = "1";
inline constexpr std::string_view Closed = "2";
inline constexpr std::string_view Concluded = "4";
} // namespace SurveyStatus

} // namespace pqv::data
