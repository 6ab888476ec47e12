#pragma once

#include <cstdint>
#include <string>

namespace pqv::ui {

// A part of a whole as the screens and the exports show it: a percentage with one decimal, a comma and
// "%" ("6,3%" for 1 of 16). An exact half of a tenth goes away from zero, as spreadsheets round a cell's
// shown value, so that a number formatted "0.0%" in a workbook reads the same; the share is worked out
// in whole numbers, free of the binary fractions that made 6.25 come out "6,2". No whole (0) is "0,0%".
std::string shareText(std::int64_t part, std::int64_t whole);

} // namespace pqv::ui
