#pragma once

#include "framework/QueryResult.h"

#include <string_view>
#include <vector>

namespace pqv::framework {

// The host's local database connection, as the framework's read-only queries use it. The host's
// database module owns the connection and registers it with setHostDatabase; a query without a
// connection of its own uses that one.
class LocalDatabase {
public:
    virtual ~LocalDatabase() = default;

    // Runs one statement that only reads, with its named parameters (":NAME" in the text) bound to the
    // values given, and returns every row. Raises LocalDatabaseError for a statement that does not
    // prepare, one that would write, more than one statement, or a parameter without a value; the
    // values are always bound, never pasted into the text.
    virtual QueryResult select(std::string_view sql, const std::vector<BoundParameter>& parameters) = 0;

    // The connection of the host's database module (null until the host sets one). The host keeps it
    // alive while screens use it and clears it before destroying it.
    static LocalDatabase* hostDatabase();
    static void setHostDatabase(LocalDatabase* database);
};

} // namespace pqv::framework
