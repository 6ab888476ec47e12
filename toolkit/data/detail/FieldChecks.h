#pragma once

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/FieldDef.h"
#include "toolkit/data/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::data::detail {

// ASCII letters compare ignoring case, as field names do.
bool sameName(std::string_view a, std::string_view b);

// Raises DataSetError unless the definitions are usable: names present and unique, known types,
// text sizes of at least one character. `where` names the packet or data set for the message.
void checkFieldDefs(const std::vector<FieldDef>& fields, const std::string& where);

// What keeps `text` from fitting a text of `size` characters in Windows-1252 (a phrase that
// completes "O texto para <field> ..."), or nothing when it fits.
std::optional<std::string> textProblem(std::string_view text, int size);

// Raises DataSetError, in the user's words, when `text` holds a character outside Windows-1252: "<name>
// contém o caractere ✓, que não pode ser gravado." (a character that shows nothing, a control or a mark
// of direction, is named by its code: "U+200B"; a byte that is not UTF-8 as "um caractere inválido").
void checkTypedText(std::string_view text, const std::string& nameForUser);

// Raises DataSetError unless `text` fits; `describe()` gives the phrase naming the field
// ("o campo 'X' em cdsY") and is called only on failure.
template <class Describe>
void checkText(std::string_view text, int size, Describe describe) {
    if (auto problem = textProblem(text, size))
        throw DataSetError("O texto para " + describe() + *problem);
}

} // namespace pqv::data::detail
