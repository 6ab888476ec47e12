#include "appserver/store/PostgresSetupLock.h"

#include "appserver/store/PostgresConnection.h"

namespace pqv::appserver {

namespace {

// The advisory lock's key, the same in every server of this system ("PQV31400" in ASCII).
constexpr std::int64_t setupLockKey = 0x5051563331343030;

} // namespace

PostgresSetupLock::PostgresSetupLock(std::unique_ptr<PostgresConnection> connection)
    : m_connection(std::move(connection)) {}

// Closing the connection gives the lock back.
PostgresSetupLock::~PostgresSetupLock() = default;

std::unique_ptr<SetupLock> PostgresSetupLock::take(const std::string& connectionString, SetupAccess access,
                                                   std::chrono::milliseconds wait) {
    auto connection = std::make_unique<PostgresConnection>(connectionString);
    const std::string statement = access == SetupAccess::Exclusive ? "SELECT pg_try_advisory_lock($1)"
                                                                   : "SELECT pg_try_advisory_lock_shared($1)";
    // A session's advisory lock outlasts the transaction that took it.
    const bool taken = retryUntil(wait, [&] {
        bool granted = false;
        connection->begin(SqlConnection::TransactionMode::Write);
        try {
            connection->query(statement, { setupLockKey },
                              [&](const SqlRow& row) { granted = row.text(0) == "t"; });
            connection->commit();
        } catch (...) {
            connection->rollback();
            throw;
        }
        return granted;
    });
    if (!taken)
        return nullptr;
    return std::unique_ptr<SetupLock>(new PostgresSetupLock(std::move(connection)));
}

} // namespace pqv::appserver
