#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace pqv::appserver {

// A value bound to a statement parameter: null, integer, floating point or text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

} // namespace pqv::appserver
