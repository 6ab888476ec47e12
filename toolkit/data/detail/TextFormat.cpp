/*
 * Turns field values into text and back, with a decimal comma and day-first dates, independent of
 * the process locale. A date-time is a double counting days from 30 December 1899, with the time
 * of day as its fraction. The parsers trim blanks, must match the whole remaining text and return
 * nothing instead of throwing. Formatting a date-time drops what is below a second, so parsing the
 * result may not give the same double.
 */
#include "toolkit/data/detail/TextFormat.h"

#include "toolkit/data/Windows1252.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace pqv::data::detail {

namespace {

// Day 0 of the date-time scale: 1.0 is 31/12/1899 and 2.0 is 01/01/1900.
constexpr std::chrono::sys_days dayZero = std::chrono::sys_days(std::chrono::year(1899) / 12 / 30);
constexpr std::int64_t millisecondsPerDay = 86'400'000;

// Leaves `i` at the first character not taken. With two digits allowed, "123" gives 12 and stops
// at the '3', which the caller's separator test then refuses. The digit limit also keeps `value`
// from overflowing.
bool readNumber(std::string_view text, std::size_t& i, int maxDigits, int& value) {
    const std::size_t start = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && static_cast<int>(i - start) < maxDigits)
        value = value * 10 + (text[i++] - '0');
    return i > start;
}

} // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return trimmedRight(text);
}

std::string_view trimmedRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string formatFloat(double value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double:
    // 0.1 becomes "0,1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

std::optional<double> parseFloat(std::string_view text) {
    text = trimmed(text);
    std::string copy(text);
    // Comma and point are both taken as the decimal mark, and there is no thousands mark:
    // "1.234,5" becomes "1.234.5", parsing stops at the second point and the text is refused.
    for (char& c : copy)
        if (c == ',')
            c = '.';
    // from_chars accepts a leading minus but not a plus.
    if (!copy.empty() && copy.front() == '+')
        copy.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    if (copy.empty() || result.ec != std::errc() || result.ptr != copy.data() + copy.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string formatDateTime(double days) {
    // NaN, infinities and days too far from day zero are written as plain numbers, which also
    // keeps the conversions below in range.
    if (!std::isfinite(days) || std::fabs(days) > 3'000'000)
        return formatFloat(days);
    // The fraction counts forward in the day even for negative values: -1.25 is day -1
    // (29/12/1899) at 06:00:00.
    auto whole = static_cast<std::int64_t>(std::trunc(days));
    std::int64_t milliseconds =
        std::llround(std::fabs(days - static_cast<double>(whole)) * millisecondsPerDay);
    // Rounding can fill the day: 0.999999999 gives 86,400,000 ms, which would print as 24:00:00.
    // The day moves away from zero instead.
    if (milliseconds >= millisecondsPerDay) {
        milliseconds -= millisecondsPerDay;
        whole += days < 0 ? -1 : 1;
    }
    const std::chrono::year_month_day date(dayZero + std::chrono::days(whole));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    std::string text(buffer);
    const std::int64_t seconds = milliseconds / 1000;
    // Midnight is written as the date alone, and so is half a second past it.
    if (seconds != 0) {
        std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
        text += buffer;
    }
    return text;
}

std::optional<double> parseDateTime(std::string_view text) {
    text = trimmed(text);
    std::size_t i = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    if (!readNumber(text, i, 2, day) || i >= text.size() || text[i++] != '/')
        return std::nullopt;
    if (!readNumber(text, i, 2, month) || i >= text.size() || text[i++] != '/')
        return std::nullopt;
    const std::size_t yearStart = i;
    // The year needs exactly four digits, so "1/2/24" is refused.
    if (!readNumber(text, i, 4, year) || i - yearStart != 4)
        return std::nullopt;
    const std::chrono::year_month_day date(std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day)));
    // Refuses days the calendar lacks, such as 31/02, and a day or month of 0.
    if (!date.ok())
        return std::nullopt;
    double result = static_cast<double>((std::chrono::sys_days(date) - dayZero).count());
    if (i == text.size())
        return result;
    if (text[i++] != ' ')
        return std::nullopt;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!readNumber(text, i, 2, hour) || i >= text.size() || text[i++] != ':')
        return std::nullopt;
    if (!readNumber(text, i, 2, minute))
        return std::nullopt;
    // Seconds may be left out, but nothing else may follow the minutes.
    if (i < text.size()) {
        if (text[i++] != ':' || !readNumber(text, i, 2, second) || i != text.size())
            return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Mirrors formatDateTime: 29/12/1899 06:00 is -1 - 0.25 = -1.25.
    return result < 0 ? result - fraction : result + fraction;
}

std::optional<bool> parseBoolean(std::string_view text) {
    const std::string folded = Windows1252::foldCase(trimmed(text));
    if (folded == "true" || folded == "t" || folded == "sim" || folded == "s" || folded == "1" ||
        folded == "verdadeiro")
        return true;
    if (folded == "false" || folded == "f" || folded == "não" || folded == "nao" || folded == "n" ||
        folded == "0" || folded == "falso")
        return false;
    return std::nullopt;
}

} // namespace pqv::data::detail
