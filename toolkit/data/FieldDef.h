#pragma once

#include "toolkit/data/FieldType.h"

#include <cstdint>
#include <string>

namespace pqv::data {

// One column of a data packet: its name, type, size (characters, for text; 0 otherwise) and flags.
struct FieldDef {
    enum Flag : std::uint32_t {
        NoFlags = 0,
        Required = 1, // the field must have a value when a row is posted
        ReadOnly = 2, // data-aware controls do not edit the field
    };

    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;
    std::uint32_t flags = NoFlags;

    bool operator==(const FieldDef&) const = default;
};

} // namespace pqv::data
