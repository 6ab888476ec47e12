#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pqv::data::detail {

// The text forms of field values: decimal comma for floats, "dd/mm/yyyy[ hh:nn:ss]" for date-times.
std::string formatFloat(double value);
std::optional<double> parseFloat(std::string_view text);
std::optional<std::int64_t> parseInteger(std::string_view text);
std::string formatDateTime(double days);
std::optional<double> parseDateTime(std::string_view text);
std::optional<bool> parseBoolean(std::string_view text);
std::string_view trimmed(std::string_view text);
std::string_view trimmedRight(std::string_view text);

} // namespace pqv::data::detail
