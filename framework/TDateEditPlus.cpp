/*
 * Turns the masked text into a day count and back. The text is the only store of the date:
 * typedDate() parses it anew for GetDate, the validity check, the colour and the weekday name. The
 * time of day is held apart, since the mask has no place for it. Every text change runs
 * updateColor(), whether the user typed or SetDate wrote.
 */
#include "framework/TDateEditPlus.h"

#include "framework/InvalidDateError.h"
#include "framework/TextRoutines.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace pqv::framework {

namespace {

using namespace std::chrono;

constexpr sys_days dayZero = sys_days(year { 1899 } / December / 30);

// Needs a digit in every position: a blank or a text that ends early gives no value, so "1_" is
// not taken for 1.
std::optional<int> twoOrFourDigits(const std::string& text, std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

TDateEditPlus::TDateEditPlus() {
    setEditMask("!99/99/9999;1;_");
    changed.connect([this](Control&, ui::ControlChange change) {
        if (change == ui::ControlChange::Text)
            updateColor();
    });
}

std::string TDateEditPlus::text() const {
    std::string typed = MaskEdit::text();
    std::string digits;
    // The slashes stand even in an untouched edit, so they are left out before the blank test.
    for (char ch : typed) {
        if (ch != '/')
            digits += ch;
    }
    return EmptyString(digits) ? std::string() : typed;
}

std::optional<int> TDateEditPlus::typedDate() const {
    std::string typed = MaskEdit::text();
    if (typed.size() != 10 || typed[2] != '/' || typed[5] != '/')
        return std::nullopt;
    auto d = twoOrFourDigits(typed, 0, 2);
    auto m = twoOrFourDigits(typed, 3, 2);
    auto y = twoOrFourDigits(typed, 6, 4);
    // The calendar type accepts year 0, so it is refused here; ok() below turns down impossible
    // days and months.
    if (!d || !m || !y || *y < 1)
        return std::nullopt;
    year_month_day date { year { *y }, month { static_cast<unsigned>(*m) },
                          day { static_cast<unsigned>(*d) } };
    if (!date.ok())
        return std::nullopt;
    // 01/01/1900 gives 2, and dates before 30/12/1899 give negative counts.
    return static_cast<int>((sys_days(date) - dayZero).count());
}

double TDateEditPlus::GetDate() const {
    if (text().empty())
        return 0.0;
    auto days = typedDate();
    if (!days)
        throw InvalidDateError(editText() + " não é uma data válida.");
    return *days + (m_keepTime ? m_timeOfDay : 0.0);
}

void TDateEditPlus::SetDate(double days) {
    // Rounding down keeps the time of day from 0 up to 1 before day 0 too: -1.25 gives day -2 and
    // time 0.75.
    double whole = std::floor(days);
    m_timeOfDay = days - whole;
    // Comes before the cast to int, which has no defined result for infinity or NaN.
    if (days == 0.0 || !std::isfinite(days)) {
        m_timeOfDay = 0.0;
        setText("");
        return;
    }
    year_month_day date { dayZero + std::chrono::days { static_cast<int>(whole) } };
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    setText(buffer);
}

void TDateEditPlus::CheckValidDate() {
    if (text().empty() || hasValidDate())
        return;
    // The focus moves first, because nothing after the throw would run.
    if (!focused() && canFocus())
        setFocus();
    throw InvalidDateError(editText() + " não é uma data válida.");
}

void TDateEditPlus::setValidDateColor(ui::Color color) {
    m_validDateColor = color;
    updateColor();
}

void TDateEditPlus::setWeekdayNames(std::vector<std::string> names) {
    m_weekdayNames = std::move(names);
}

std::string TDateEditPlus::weekdayText() const {
    auto days = typedDate();
    if (!days)
        return {};
    unsigned index = weekday(dayZero + std::chrono::days { *days }).c_encoding(); // 0 = Sunday
    return index < m_weekdayNames.size() ? m_weekdayNames[index] : std::string();
}

void TDateEditPlus::updateColor() {
    ui::Color wanted = hasValidDate() ? m_validDateColor : ui::colors::Default;
    if (fontColor() != wanted)
        setFontColor(wanted);
}

} // namespace pqv::framework
