/*
 * Tells which schema version a store has and brings the store to the latest one. read() decides
 * the version from the tables present and the recorded number, and upgrade() and create() both
 * start from it, refusing a store newer than the steps before they change anything. Both write the
 * new version last, through record(), on the caller's connection, so the caller's transaction
 * commits or undoes the schema and its number together.
 */
#include "appserver/store/SchemaVersion.h"

#include "appserver/store/Schema.h"

namespace pqv::appserver {

namespace {

constexpr const char* versionTable = "VERSAOESQUEMA";

// On PostgreSQL the search stays in the connection's current schema, so a table of the same name
// in another schema does not count.
bool tableExists(SqlConnection& connection, SqlDialect dialect, const std::string& table) {
    // PostgreSQL folds the unquoted names the schema is written with to lower case.
    const char* query = dialect == SqlDialect::Postgres
                            ? "SELECT 1 FROM pg_catalog.pg_tables"
                              " WHERE schemaname = current_schema() AND tablename = lower($1)"
                            : "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = $1";
    bool found = false;
    connection.query(query, { table }, [&](const SqlRow&) { found = true; });
    return found;
}

// One table of the schema is enough for true, so a database that holds just part of the schema is
// read as version 1 and not as new.
bool anySchemaTableExists(SqlConnection& connection, SqlDialect dialect) {
    for (const auto& table : Schema::tableColumns())
        if (tableExists(connection, dialect, table.table))
            return true;
    return false;
}

} // namespace

SchemaTooNew::SchemaTooNew(int found, int known)
    : StoreError("o esquema do banco está na versão " + std::to_string(found) + ", mais nova que a versão " +
                 std::to_string(known) +
                 " que este servidor conhece; use um servidor da mesma versão ou mais novo. O banco não "
                 "foi alterado.")
    , m_found(found)
    , m_known(known) {}

namespace schema_version {

int read(SqlConnection& connection, SqlDialect dialect) {
    if (!tableExists(connection, dialect, versionTable))
        return anySchemaTableExists(connection, dialect) ? 1 : 0;
    // MAX gives one row even over an empty table, with a null in it; the version then stays 1.
    std::int64_t version = 1;
    connection.query("SELECT MAX(NRVERSAO) FROM VERSAOESQUEMA", {}, [&](const SqlRow& row) {
        if (!row.isNull(0))
            version = row.integer(0);
    });
    return static_cast<int>(version);
}

void record(SqlConnection& connection, SqlDialect dialect, int version) {
    connection.executeScript(dialect == SqlDialect::Postgres
                                 ? "CREATE TABLE IF NOT EXISTS VERSAOESQUEMA"
                                   " (NRVERSAO BIGINT NOT NULL CHECK (NRVERSAO >= 1))"
                                 : "CREATE TABLE IF NOT EXISTS VERSAOESQUEMA"
                                   " (NRVERSAO INTEGER NOT NULL CHECK (NRVERSAO >= 1)) STRICT");
    // The old row goes first, so the table keeps a single row however often a version is recorded.
    connection.execute("DELETE FROM VERSAOESQUEMA", {});
    connection.execute("INSERT INTO VERSAOESQUEMA (NRVERSAO) VALUES ($1)", { std::int64_t { version } });
}

int upgrade(SqlConnection& connection, SqlDialect dialect, const SchemaSteps& steps) {
    const int latest = latestSchemaVersion(steps);
    const int found = read(connection, dialect);
    if (found > latest)
        throw SchemaTooNew(found, latest);
    // A database without the schema leaves here with 0 and nothing recorded; setting it up is left
    // to create().
    if (found == 0 || found == latest)
        return found;
    // With steps 2, 3 and 4 and a store at version 2, steps 3 and 4 run, and 4 is recorded.
    for (const auto& step : steps)
        if (step.version > found)
            step.apply(connection, dialect);
    record(connection, dialect, latest);
    return found;
}

void create(SqlConnection& connection, SqlDialect dialect, const SchemaSteps& steps) {
    const int latest = latestSchemaVersion(steps);
    const int found = read(connection, dialect);
    if (found > latest)
        throw SchemaTooNew(found, latest);
    if (found != 0 && found < latest)
        throw StoreError("o esquema do banco está na versão " + std::to_string(found) +
                         " e precisa ser atualizado para a versão " + std::to_string(latest) +
                         " antes de ser completado (o servidor o atualiza ao iniciar).");
    // The store is new or already at the latest version here. The script creates what does not
    // exist yet, so for the latter it just fills in missing tables.
    connection.executeScript(Schema::creationScript(dialect));
    record(connection, dialect, latest);
}

} // namespace schema_version

} // namespace pqv::appserver
