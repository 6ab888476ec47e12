#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pqv::appserver {

// The number of characters of a UTF-8 text, or nothing when it is not valid UTF-8 or holds a null
// character (which neither database keeps the same way).
std::optional<std::size_t> utf8Length(std::string_view text);

} // namespace pqv::appserver
