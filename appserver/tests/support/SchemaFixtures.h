#pragma once

#include "appserver/store/SqlConnection.h"
#include "appserver/tests/support/TestStore.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pqv::appserver::testing {

// The stores of every released schema version kept in appserver/tests/fixtures (made by
// scripts/make-schema-fixture.sh with the server of that version), and what the upgrade tests read of a
// store to tell that nothing was lost.

// The fixture of that version for that kind of store: "schema-vN.sqlite" or "schema-vN.postgres.sql".
std::filesystem::path schemaFixture(int version, TestStore::Kind kind);

// Puts the fixture into a test store made without a schema that nothing has opened yet: the SQLite file
// copied to its place, the PostgreSQL dump run by psql into its database.
void loadSchemaFixture(const TestStore& testStore, int version);

// A connection of its own to the test store's database, outside the store's pool.
std::unique_ptr<SqlConnection> openConnection(const std::string& location);

// Every row of every table of the schema that the database has, each row as its values joined, in the
// order of all its columns.
using TableRows = std::map<std::string, std::vector<std::string>>;
TableRows everyRow(SqlConnection& connection, SqlDialect dialect);

} // namespace pqv::appserver::testing
