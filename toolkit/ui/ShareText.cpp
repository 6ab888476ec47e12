#include "toolkit/ui/ShareText.h"

#include <cstdlib>

namespace pqv::ui {

std::string shareText(std::int64_t part, std::int64_t whole) {
    if (whole == 0)
        return "0,0%";
    // Tenths of a percent: part * 1000 / whole, its half rounded away from zero.
    const bool negative = (part < 0) != (whole < 0);
    const auto numerator = static_cast<unsigned long long>(std::llabs(part)) * 2000ULL;
    const auto denominator = static_cast<unsigned long long>(std::llabs(whole)) * 2ULL;
    const unsigned long long tenths = (numerator + denominator / 2) / denominator;
    std::string text = negative && tenths > 0 ? "-" : "";
    text += std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + "%";
    return text;
}

} // namespace pqv::ui
