/*
 * Turns the command line's database text into a dialect and a target, then builds the matching
 * store from the two; only the prefix is checked here, not whether the path or address leads
 * anywhere.
 */
#include "appserver/store/StoreLocation.h"

#include "appserver/store/PostgresStore.h"
#include "appserver/store/SqliteStore.h"

#include <stdexcept>

namespace pqv::appserver {

StoreLocation StoreLocation::parse(const std::string& text) {
    StoreLocation location;
    // The size check refuses a bare "sqlite:" with no path after it; "sqlite:a.db" keeps "a.db".
    if (text.starts_with("sqlite:") && text.size() > 7) {
        location.m_dialect = SqlDialect::Sqlite;
        location.m_target = text.substr(7);
    } else if (text.starts_with("postgresql://") || text.starts_with("postgres://")) {
        location.m_dialect = SqlDialect::Postgres;
        // Kept whole, scheme included, unlike the SQLite path.
        location.m_target = text;
    } else {
        throw std::invalid_argument("Banco de dados inválido: \"" + text +
                                    "\" (use sqlite:CAMINHO ou postgresql://...)");
    }
    return location;
}

std::unique_ptr<SqlStore> StoreLocation::open(std::size_t maximumConnections) const {
    if (m_dialect == SqlDialect::Sqlite)
        return std::make_unique<SqliteStore>(m_target, maximumConnections);
    return std::make_unique<PostgresStore>(m_target, maximumConnections);
}

} // namespace pqv::appserver
