#pragma once

#include "toolkit/data/FieldDef.h"
#include "toolkit/data/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace pqv::data::detail {

// ASCII letters compare ignoring case, as field names do.
bool sameName(std::string_view a, std::string_view b);

// Raises DataSetError unless the definitions are usable: names present and unique, known types,
// text sizes of at least one character. `where` names the packet or data set for the message.
void checkFieldDefs(const std::vector<FieldDef>& fields, const std::string& where);

// Raises DataSetError unless `text` fits a text of `size` characters in Windows-1252. `what` is
// the phrase naming the field ("o campo 'X' em cdsY").
void checkText(std::string_view text, int size, const std::string& what);

} // namespace pqv::data::detail
