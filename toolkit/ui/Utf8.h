#pragma once

#include <string>
#include <string_view>

namespace pqv::ui {

// Code points of UTF-8 text; malformed bytes read as U+FFFD.
std::u32string toUtf32(std::string_view text);
std::string toUtf8(std::u32string_view text);
std::string toUtf8(char32_t ch);

} // namespace pqv::ui
