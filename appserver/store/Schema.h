#pragma once

#include "appserver/store/SqlDialect.h"

#include <string>
#include <vector>

namespace pqv::appserver {

// The store's schema, written once and rendered for each dialect: the statements that create every table
// and index that does not exist yet.
class Schema {
public:
    static std::string creationScript(SqlDialect dialect);
    // One query per table that names every column and reads no row: it runs in the same short time
    // however much the store holds, and fails when a table or a column is missing.
    static std::vector<std::string> probeQueries();
};

} // namespace pqv::appserver
