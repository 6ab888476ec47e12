/*
 * Turns raw text and day counts from a client into checked values, or throws Refusal with the
 * field's label in the message. A list is split at its commas, each entry is trimmed, and what
 * remains goes through the same check as a single code. Nothing is kept between calls, so the
 * checks can run in any order. Blank text passes the code check, so a caller that needs a value
 * must test for blanks itself.
 */
#include "appserver/service/InputCheck.h"

#include "appserver/store/Refusal.h"

#include "rpc/TextExcerpt.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace pqv::appserver {

namespace {

bool codeCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '.' || c == '_' || c == '/' || c == '-';
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

void InputCheck::code(std::string_view text, std::size_t maximumLength, std::string_view label) {
    for (const char c : text)
        if (!codeCharacter(c))
            throw Refusal("Código inválido em " + std::string(label) + ": \"" + rpc::excerpt(text) + "\".");
    if (text.size() > maximumLength)
        throw Refusal("Código inválido em " + std::string(label) + ": \"" + rpc::excerpt(text) +
                      "\" (máximo de " + std::to_string(maximumLength) + " caracteres).");
}

std::vector<std::string> InputCheck::codeList(std::string_view text, std::size_t maximumLength,
                                              std::string_view label) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    // The bound includes text.size() so that a trailing comma gives one last empty entry, which is
    // skipped; "A1, ,B2," yields "A1" and "B2". Duplicates are kept.
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto end = comma == std::string_view::npos ? text.size() : comma;
        const auto entry = trimmed(text.substr(start, end - start));
        if (!entry.empty()) {
            code(entry, maximumLength, label);
            codes.emplace_back(entry);
            if (codes.size() > maximumListCodes)
                throw Refusal("A lista de " + std::string(label) + " tem mais de " +
                              std::to_string(maximumListCodes) + " códigos.");
        }
        start = end + 1;
    }
    return codes;
}

std::string InputCheck::dayText(double dayCount, std::string_view label) {
    using namespace std::chrono;
    // Years 1 to 9999 only.
    if (!std::isfinite(dayCount) || dayCount < -693593.0 || dayCount >= 2958466.0)
        throw Refusal("Data inválida em " + std::string(label) + ".");
    // Truncating toward zero drops the time of day on both sides of the epoch: 45000.75 gives
    // "20230315", and -1.25 gives day -1, "18991229".
    const auto day = sys_days(year(1899) / December / 30) + days(static_cast<int>(std::trunc(dayCount)));
    const year_month_day date(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

bool InputCheck::blank(std::string_view text) {
    return trimmed(text).empty();
}

} // namespace pqv::appserver
