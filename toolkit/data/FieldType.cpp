/*
 * Maps a field type to the Portuguese word shown in error messages; a value outside the
 * enumerators gives "desconhecido" instead of raising.
 */
#include "toolkit/data/FieldType.h"

namespace pqv::data {

std::string_view fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Text:
        return "texto";
    case FieldType::FixedText:
        return "texto fixo";
    case FieldType::Integer:
        return "inteiro";
    case FieldType::Float:
        return "ponto flutuante";
    case FieldType::Boolean:
        return "lógico";
    case FieldType::DateTime:
        return "data e hora";
    }
    return "desconhecido";
}

} // namespace pqv::data
