#pragma once

#include "toolkit/data/DataSet.h"
#include "toolkit/data/PacketBuilder.h"

#include <initializer_list>
#include <vector>

namespace pqv::framework::test {

// Loads text rows into the data set: one Text field per name, each of the given size.
inline void loadTextRows(data::DataSet& dataSet, const std::vector<std::pair<const char*, int>>& fields,
                         std::initializer_list<std::vector<const char*>> rows) {
    std::vector<data::FieldDef> defs;
    for (const auto& [name, size] : fields)
        defs.push_back({ name, data::FieldType::Text, size, data::FieldDef::NoFlags });
    data::PacketBuilder builder(defs);
    for (const auto& row : rows) {
        builder.beginRow();
        for (const char* value : row)
            builder.addText(value);
        builder.endRow();
    }
    dataSet.setData(builder.finish());
}

} // namespace pqv::framework::test
