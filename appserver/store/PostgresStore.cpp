/*
 * Gives the SQL store a way to open PostgreSQL connections, and takes the set-up lock on a
 * separate connection that lives as long as the lock.
 */
#include "appserver/store/PostgresStore.h"

#include "appserver/store/PostgresConnection.h"
#include "appserver/store/PostgresSetupLock.h"

namespace pqv::appserver {

// The lambda copies the string, so it can run after the constructor's argument is gone.
PostgresStore::PostgresStore(const std::string& connectionString, std::size_t maximumConnections)
    : SqlStore(
          SqlDialect::Postgres,
          [connectionString] { return std::make_unique<PostgresConnection>(connectionString); },
          maximumConnections)
    , m_connectionString(connectionString) {}

std::unique_ptr<SetupLock> PostgresStore::lockSetup(SetupAccess access, std::chrono::milliseconds wait) {
    return PostgresSetupLock::take(m_connectionString, access, wait);
}

} // namespace pqv::appserver
