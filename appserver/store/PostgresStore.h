#pragma once

#include "appserver/store/SqlStore.h"

#include <string>

namespace pqv::appserver {

// The shared store: a PostgreSQL database that several servers may use at once.
class PostgresStore : public SqlStore {
public:
    PostgresStore(const std::string& connectionString, std::size_t maximumConnections);
};

} // namespace pqv::appserver
