/*
 * Fills test stores from saved schema fixtures and reads whole stores back in a form that can be
 * compared. Loading and connecting both parse the location text and branch on its dialect: SQLite
 * works on a file, PostgreSQL through psql or a server connection. The row dump follows the column
 * lists of Schema, so it covers the tables and columns named there.
 */
#include "appserver/tests/support/SchemaFixtures.h"

#include "appserver/store/PostgresConnection.h"
#include "appserver/store/Schema.h"
#include "appserver/store/SqliteConnection.h"
#include "appserver/store/StoreLocation.h"
#include "appserver/tests/support/PostgresCluster.h"
#include "appserver/tests/support/RunProgram.h"

#include <stdexcept>

namespace pqv::appserver::testing {

std::filesystem::path schemaFixture(int version, TestStore::Kind kind) {
    const std::string name = "schema-v" + std::to_string(version) +
                             (kind == TestStore::Kind::Sqlite ? ".sqlite" : ".postgres.sql");
    return std::filesystem::path(PQV_SCHEMA_FIXTURES) / name;
}

void loadSchemaFixture(const TestStore& testStore, int version) {
    const auto fixture = schemaFixture(version, testStore.kind());
    if (!std::filesystem::exists(fixture))
        throw std::runtime_error("no fixture " + fixture.string());
    const StoreLocation location = StoreLocation::parse(testStore.location());
    if (location.dialect() == SqlDialect::Sqlite) {
        std::filesystem::copy_file(fixture, location.target(),
                                   std::filesystem::copy_options::overwrite_existing);
        // Sets the mode outright, so the copy can be written even when the fixture file is
        // read-only.
        std::filesystem::permissions(location.target(), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
        return;
    }
    // Without ON_ERROR_STOP psql would carry on after a failed statement and still end with status
    // 0, and runProgram would not throw.
    runProgram({ PostgresCluster::programFolder() + "/psql", "--quiet", "--no-psqlrc", "-v",
                 "ON_ERROR_STOP=1", "--output=/dev/null", "-f", fixture.string(), "-d", location.target() });
}

std::unique_ptr<SqlConnection> openConnection(const std::string& text) {
    const StoreLocation location = StoreLocation::parse(text);
    if (location.dialect() == SqlDialect::Sqlite)
        return std::make_unique<SqliteConnection>(location.target(), SqliteConnection::Settings {});
    return std::make_unique<PostgresConnection>(location.target());
}

TableRows everyRow(SqlConnection& connection, SqlDialect dialect) {
    TableRows rows;
    // One transaction spans the reads of all the tables.
    connection.begin(SqlConnection::TransactionMode::Read);
    for (const auto& table : Schema::tableColumns()) {
        bool exists = false;
        // PostgreSQL folds unquoted names to lower case, so the catalog holds the lowered name.
        connection.query(dialect == SqlDialect::Postgres
                             ? "SELECT 1 FROM pg_catalog.pg_tables WHERE tablename = lower($1)"
                             : "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = $1",
                         { table.table }, [&](const SqlRow&) { exists = true; });
        // A table the database lacks gets no entry in the result, while an existing empty table
        // gets an entry with no rows.
        if (!exists)
            continue;
        std::string columns;
        for (const auto& column : table.columns)
            columns += (columns.empty() ? "" : ", ") + column;
        auto& tableRows = rows[table.table];
        // Ordering by all the listed columns makes the result independent of the order in which
        // rows are stored.
        connection.query("SELECT " + columns + " FROM " + table.table + " ORDER BY " + columns, {},
                         [&](const SqlRow& row) {
                             std::string values;
                             for (std::size_t i = 0; i < table.columns.size(); ++i) {
                                 const int column = static_cast<int>(i);
                                 // Null is spelled out to keep it apart from empty text: the
                                 // values 7, null and empty text give "7|<null>|".
                                 values += (i == 0 ? "" : "|") + (row.isNull(column)
                                                                      ? std::string("<null>")
                                                                      : std::string(row.text(column)));
                             }
                             tableRows.push_back(std::move(values));
                         });
    }
    connection.commit();
    return rows;
}

} // namespace pqv::appserver::testing
