/*
 * Supplies the SQL store with SQLite connections to one path and with the set-up lock for that
 * same path.
 */
#include "appserver/store/SqliteStore.h"

#include "appserver/store/SqliteConnection.h"
#include "appserver/store/SqliteSetupLock.h"

namespace pqv::appserver {

// The factory holds its own copy of the path, since m_path is built after the base.
SqliteStore::SqliteStore(const std::string& path, std::size_t maximumConnections)
    : SqlStore(
          SqlDialect::Sqlite,
          [path] { return std::make_unique<SqliteConnection>(path, SqliteConnection::Settings {}); },
          maximumConnections)
    , m_path(path) {}

std::unique_ptr<SetupLock> SqliteStore::lockSetup(SetupAccess access, std::chrono::milliseconds wait) {
    return SqliteSetupLock::take(m_path, access, wait);
}

} // namespace pqv::appserver
