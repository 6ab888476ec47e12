#pragma once

#include "appserver/store/SetupLock.h"

#include <memory>
#include <string>

namespace pqv::appserver {

class PostgresConnection;

// Set-up access to a PostgreSQL database, as a session-level advisory lock of a connection of its own:
// every server of the database, on any machine, takes the same lock; the database gives it back when
// the connection closes, also when the server dies.
class PostgresSetupLock : public SetupLock {
public:
    ~PostgresSetupLock() override;
    PostgresSetupLock(const PostgresSetupLock&) = delete;
    PostgresSetupLock& operator=(const PostgresSetupLock&) = delete;

    // Null when another server held it in a conflicting way for the whole wait.
    static std::unique_ptr<SetupLock> take(const std::string& connectionString, SetupAccess access,
                                           std::chrono::milliseconds wait);

private:
    explicit PostgresSetupLock(std::unique_ptr<PostgresConnection> connection);

    std::unique_ptr<PostgresConnection> m_connection;
};

} // namespace pqv::appserver
