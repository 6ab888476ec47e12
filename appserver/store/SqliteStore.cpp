#include "appserver/store/SqliteStore.h"

#include "appserver/store/SqliteConnection.h"

namespace pqv::appserver {

SqliteStore::SqliteStore(const std::string& path, std::size_t maximumConnections)
    : SqlStore(
          SqlDialect::Sqlite,
          [path] { return std::make_unique<SqliteConnection>(path, SqliteConnection::Settings {}); },
          maximumConnections) {}

} // namespace pqv::appserver
