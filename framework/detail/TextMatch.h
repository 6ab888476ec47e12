#pragma once

#include <string>
#include <string_view>

namespace pqv::framework::detail {

// The text with its letters (ASCII and the accented letters of Latin-1) in lower case, as code points, for
// comparisons that ignore letter case.
std::u32string foldCase(std::string_view utf8);

// True when `text` starts with `prefix`, ignoring letter case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

// The text without blanks (spaces and control characters) at either end.
std::string_view trimBlanks(std::string_view text);

} // namespace pqv::framework::detail
