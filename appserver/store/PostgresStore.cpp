#include "appserver/store/PostgresStore.h"

#include "appserver/store/PostgresConnection.h"

namespace pqv::appserver {

PostgresStore::PostgresStore(const std::string& connectionString, std::size_t maximumConnections)
    : SqlStore(
          SqlDialect::Postgres,
          [connectionString] { return std::make_unique<PostgresConnection>(connectionString); },
          maximumConnections) {}

} // namespace pqv::appserver
