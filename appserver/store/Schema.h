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
    // The statements that create one table, if it does not exist yet, and its indexes (for an upgrade step
    // that adds the table). Throws std::invalid_argument for a name the schema does not have.
    static std::string tableScript(const std::string& table, SqlDialect dialect);
    struct TableColumns {
        std::string table;
        std::vector<std::string> columns;
    };
    // Every table with the names of its columns, in the order they are created.
    static std::vector<TableColumns> tableColumns();
    // A query that names these columns of the table and reads no row: it runs in the same short time
    // however much the store holds, and fails when the table or one of the columns is missing.
    static std::string probeQuery(const std::string& table, const std::vector<std::string>& columns);
    // The probe of every table with all its columns.
    static std::vector<std::string> probeQueries();
};

} // namespace pqv::appserver
