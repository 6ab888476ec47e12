#include "FigureLines.h"

#include <algorithm>
#include <cstdio>

namespace pqv::bench {

namespace {

std::string& printed() {
    static std::string lines;
    return lines;
}

} // namespace

void figure(const std::string& name, double value, const std::string& reference, double referenceValue,
            const char* unit) {
    const int decimals = std::max(value, referenceValue) < 1 ? 3 : 2;
    char text[600];
    std::snprintf(text, sizeof text, "%s: %.*f %s vs %s: %.*f %s = %.2f\n", name.c_str(), decimals, value,
                  unit, reference.c_str(), decimals, referenceValue, unit,
                  referenceValue == 0 ? 0.0 : value / referenceValue);
    printed() += text;
    std::fputs(text, stdout);
    std::fflush(stdout);
}

const std::string& figureLines() {
    return printed();
}

} // namespace pqv::bench
