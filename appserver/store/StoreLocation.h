#pragma once

#include "appserver/store/SqlStore.h"

#include <cstddef>
#include <memory>
#include <string>

namespace pqv::appserver {

// Where the server keeps its data, as given on its command line: "sqlite:PATH" for a SQLite file, or a
// "postgresql://..." (or "postgres://...") connection address.
class StoreLocation {
public:
    // Throws std::invalid_argument with a Portuguese text when the location has neither form.
    static StoreLocation parse(const std::string& text);

    SqlDialect dialect() const { return m_dialect; }
    // The SQLite file's path or the PostgreSQL connection address.
    const std::string& target() const { return m_target; }

    std::unique_ptr<SqlStore> open(std::size_t maximumConnections) const;

private:
    SqlDialect m_dialect { SqlDialect::Sqlite };
    std::string m_target;
};

} // namespace pqv::appserver
