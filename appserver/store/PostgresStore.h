#pragma once

#include "appserver/store/SqlStore.h"

#include <string>

namespace pqv::appserver {

// The shared store: a PostgreSQL database that several servers may use at once.
class PostgresStore : public SqlStore {
public:
    PostgresStore(const std::string& connectionString, std::size_t maximumConnections);

    std::unique_ptr<SetupLock> lockSetup(SetupAccess access, std::chrono::milliseconds wait) override;

private:
    std::string m_connectionString;
};

} // namespace pqv::appserver
