#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pqv::framework::detail {

// The first word of a statement, upper-cased, after blanks and comments ("SELECT"); empty when there is
// none.
std::string firstKeyword(std::string_view sql);

// The names of the statement's named parameters (":NAME", the colon left out), each once, in the order
// they first occur. Text in quotes and comments is skipped.
std::vector<std::string> parameterNames(std::string_view sql);

} // namespace pqv::framework::detail
