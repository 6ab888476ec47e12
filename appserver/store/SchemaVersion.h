#pragma once

#include "appserver/store/SchemaSteps.h"
#include "appserver/store/SqlConnection.h"
#include "appserver/store/SqlDialect.h"
#include "appserver/store/StoreError.h"

namespace pqv::appserver {

// The version of its schema that a store records, in a table of one row, VERSAOESQUEMA (NRVERSAO). A
// store made before versions were recorded has the schema's tables but not that one: it is version 1.
// Every function runs inside the caller's transaction on the connection.
namespace schema_version {

// 0 for a database without any of the schema's tables (nothing set up yet), 1 for a store made before
// versions were recorded, else the recorded version.
int read(SqlConnection& connection, SqlDialect dialect);
void record(SqlConnection& connection, SqlDialect dialect, int version);

// Runs the steps numbered after the store's version, in order, and records the last one's; returns the
// version the store had. Nothing to run for a store at the steps' latest version (or without a schema);
// a newer store raises SchemaTooNew, untouched.
int upgrade(SqlConnection& connection, SqlDialect dialect, const SchemaSteps& steps);

// Creates the latest schema's missing tables in a new database and records its version. A store of an
// older version must be upgraded first, and a newer one is refused: both raise, untouched.
void create(SqlConnection& connection, SqlDialect dialect, const SchemaSteps& steps);

} // namespace schema_version

// A store whose schema is newer than this server's: a newer server made it, this one must not touch it.
class SchemaTooNew : public StoreError {
public:
    SchemaTooNew(int found, int known);
    int found() const { return m_found; }
    int known() const { return m_known; }

private:
    int m_found;
    int m_known;
};

} // namespace pqv::appserver
