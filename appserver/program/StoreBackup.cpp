/*
 * Makes a backup of a SQLite store and builds the Portuguese report printed for it. The copy is
 * made first. The finished file is then opened as a database of its own, so the version and row
 * counts describe what was saved and not a live store that may have moved on. Page and byte
 * figures come from the copying step's report.
 */
#include "appserver/program/StoreBackup.h"

#include "appserver/store/SchemaVersion.h"
#include "appserver/store/SqliteBackup.h"
#include "appserver/store/SqliteConnection.h"
#include "appserver/store/StoreLocation.h"

#include <cstdio>

namespace pqv::appserver {

namespace {

std::int64_t rowCount(SqlConnection& connection, const std::string& table) {
    std::int64_t count = 0;
    connection.query("SELECT COUNT(*) FROM " + table, {}, [&](const SqlRow& row) { count = row.integer(0); });
    return count;
}

// One decimal with a decimal comma, as the Portuguese report needs: 1572864 bytes give "1,5 MiB".
std::string mebibytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    std::string shown = text;
    for (char& c : shown)
        if (c == '.')
            c = ',';
    return shown + " MiB";
}

} // namespace

std::string StoreBackup::run(const ServerOptions& options) {
    const StoreLocation location = StoreLocation::parse(options.database);
    const SqliteBackup::Report report = SqliteBackup::copy(location.target(), options.backupFile);

    SqliteConnection copy(options.backupFile.string(), SqliteConnection::Settings {});
    // One read transaction covers the version and both counts, so the three figures belong to the
    // same state of the file.
    copy.begin(SqlConnection::TransactionMode::Read);
    const int version = schema_version::read(copy, SqlDialect::Sqlite);
    // Version 0 means no schema; counting would then fail on tables that do not exist, so both
    // counts stay 0 and the report says so instead.
    const bool hasSchema = version > 0;
    const std::int64_t quotes = hasSchema ? rowCount(copy, "ORCAEVENTO") : 0;
    const std::int64_t answers = hasSchema ? rowCount(copy, "RESPINSAUD") : 0;
    copy.commit();

    return "cópia de " + location.target() + " gravada em " + options.backupFile.string() + ": " +
           std::to_string(report.pages) + " páginas (" + mebibytes(report.bytes) + "), verificada\n" +
           (hasSchema ? std::to_string(quotes) + " orçamentos, " + std::to_string(answers) +
                            " respostas, esquema na versão " + std::to_string(version) + "\n"
                      : "o banco ainda não tem o esquema\n");
}

} // namespace pqv::appserver
