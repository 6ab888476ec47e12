/*
 * Describes the database once, as data, and renders it as SQL for SQLite or PostgreSQL. tables()
 * and indexes() hold the definitions, the functions after them turn one column, table or index
 * into text, and Schema's methods join these texts into scripts. The column lists and probe
 * queries come from the same definitions, so a changed column shows up in all of them. Nothing
 * here runs SQL; the callers get strings.
 */
#include "appserver/store/Schema.h"

#include <stdexcept>
#include <vector>

namespace pqv::appserver {

namespace {

struct Column {
    // Text may be up to size characters long and FixedText must be exactly that long. Both get the
    // same SQL type and differ only in their CHECK.
    enum class Type { Text, FixedText, Real, Integer };

    std::string name;
    Type type { Type::Text };
    // Read for the two text types only; Real and Integer leave it at 0.
    int size { 0 };
    bool nullable { false };
    // An SQL expression, copied as it stands: "''" gives an empty text as the default, while an
    // empty string here means no DEFAULT clause.
    std::string defaultValue {};
};

// Both column lists are comma-separated and pair up by position; parentColumns must be the
// parent's primary key or one of its uniques.
struct ForeignKey {
    std::string columns;
    std::string parent;
    std::string parentColumns;
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::string primaryKey;
    std::vector<ForeignKey> foreignKeys {};
    // Each entry is one constraint over all the columns it lists: "CDINSPECAO, NRORDEM" lets two
    // inspections use the same NRORDEM, but not one inspection twice.
    std::vector<std::string> uniques {};
    std::vector<std::string> checks {};
    // Kept in primary-key order (SQLite's WITHOUT ROWID), where ranges of the key are read.
    bool clustered { false };
};

struct Index {
    std::string name;
    std::string table;
    std::string columns;
};

using Type = Column::Type;

const std::vector<Table>& tables() {
    // A parent stands before the tables that refer to it, because PostgreSQL refuses a foreign key
    // to a table that does not exist yet. In RESPINSAUD a null CDRESPINSPEC switches off the
    // two-column key to RESPINSPEC, while the key on CDINSPECAO alone still holds.
    static const std::vector<Table> definitions {
        { "FILIAL", { { "CDFILIAL", Type::Text, 4 }, { "NMFILIAL", Type::Text, 40 } }, "CDFILIAL" },
        { "CLIENTE", { { "CDCLIENTE", Type::Text, 21 }, { "NMFANTCLIE", Type::Text, 50 } }, "CDCLIENTE" },
        { "TIPOEVENTO",
          { { "CDTIPOEVENTO", Type::Text, 3 }, { "NMTIPOEVENTO", Type::Text, 30 } },
          "CDTIPOEVENTO" },
        { "TIPOSERVEVEN",
          { { "CDTPSERVEVEN", Type::Text, 3 }, { "NMTPSERVEVEN", Type::Text, 30 } },
          "CDTPSERVEVEN" },
        { "ORCAEVENTO",
          {
              { "CDFILIAL", Type::Text, 4 },
              { "NRORCAEVENTO", Type::Text, 10 },
              { "NRSEQORCAEVE", Type::FixedText, 2 },
              { "DTEVENTO", Type::FixedText, 8 },
              { "CDTIPOEVENTO", Type::Text, 3 },
              { "CDTPSERVEVEN", Type::Text, 3 },
              { "CDCLIENTE", Type::Text, 21 },
              { "IDSITUORCEVE", Type::Text, 1 },
              { "IDSTATUSAUDI", Type::Text, 1, false, "''" },
          },
          "CDFILIAL, NRORCAEVENTO",
          {
              { "CDFILIAL", "FILIAL", "CDFILIAL" },
              { "CDTIPOEVENTO", "TIPOEVENTO", "CDTIPOEVENTO" },
              { "CDTPSERVEVEN", "TIPOSERVEVEN", "CDTPSERVEVEN" },
              { "CDCLIENTE", "CLIENTE", "CDCLIENTE" },
          },
          {},
          { "IDSTATUSAUDI IN ('', '1', '2', '4')" },
          true },
        { "INSPECAO",
          {
              { "CDINSPECAO", Type::Text, 10 },
              { "CDARVINSPEC", Type::Text, 10 },
              { "NMINSPECAO", Type::Text, 200 },
              { "VRINIFAIXRES", Type::Real, 0, false, "0" },
          },
          "CDINSPECAO",
          {},
          { "CDARVINSPEC" } },
        { "RESPINSPEC",
          {
              { "CDINSPECAO", Type::Text, 10 },
              { "CDRESPINSPEC", Type::Text, 5 },
              { "NMRESPINSPEC", Type::Text, 50 },
              { "NRORDEM", Type::Integer },
          },
          "CDINSPECAO, CDRESPINSPEC",
          { { "CDINSPECAO", "INSPECAO", "CDINSPECAO" } },
          { "CDINSPECAO, NRORDEM" },
          {},
          true },
        { "OPERADOR",
          {
              { "CDOPERADOR", Type::Text, 12 },
              { "NMOPERADOR", Type::Text, 60 },
              { "DSHASHSEGREDO", Type::Text, 255 },
          },
          "CDOPERADOR" },
        { "RESPINSAUD",
          {
              { "CDFILIAL", Type::Text, 4 },
              { "NRORCAEVENTO", Type::Text, 10 },
              { "CDINSPECAO", Type::Text, 10 },
              { "CDRESPINSPEC", Type::Text, 5, true },
              { "TXRESPINSAUD", Type::Text, 200, false, "''" },
              { "CDOPERADOR", Type::Text, 12 },
              { "DTRESPINSAUD", Type::FixedText, 19 },
          },
          "CDFILIAL, NRORCAEVENTO, CDINSPECAO",
          {
              { "CDFILIAL, NRORCAEVENTO", "ORCAEVENTO", "CDFILIAL, NRORCAEVENTO" },
              { "CDINSPECAO", "INSPECAO", "CDINSPECAO" },
              { "CDINSPECAO, CDRESPINSPEC", "RESPINSPEC", "CDINSPECAO, CDRESPINSPEC" },
          },
          {},
          {},
          true },
        // The customers' survey links: one per quote at most, found by the hash of its token.
        { "LINKPESQ",
          {
              { "CDFILIAL", Type::Text, 4 },
              { "NRORCAEVENTO", Type::Text, 10 },
              { "DSHASHTOKEN", Type::FixedText, 64 },
              { "CDOPERADOR", Type::Text, 12 },
              { "DTCRIACAO", Type::FixedText, 19 },
              { "DTEXPIRACAO", Type::FixedText, 19 },
          },
          "CDFILIAL, NRORCAEVENTO",
          { { "CDFILIAL, NRORCAEVENTO", "ORCAEVENTO", "CDFILIAL, NRORCAEVENTO" } },
          { "DSHASHTOKEN" } },
    };
    return definitions;
}

// The table name must match an entry of tables() exactly, since tableScript() selects indexes by
// it. With CDFILIAL first, the index serves a range of DTEVENTO within one CDFILIAL.
const std::vector<Index>& indexes() {
    static const std::vector<Index> definitions {
        { "ORCAEVENTO_DTEVENTO", "ORCAEVENTO", "CDFILIAL, DTEVENTO" },
    };
    return definitions;
}

std::string columnType(const Column& column, SqlDialect dialect) {
    const bool postgres = dialect == SqlDialect::Postgres;
    switch (column.type) {
    case Type::Text:
    case Type::FixedText:
        // Codes compare and sort byte by byte in both databases.
        return postgres ? "VARCHAR(" + std::to_string(column.size) + ") COLLATE \"C\"" : "TEXT";
    // PostgreSQL's own REAL has only four bytes; DOUBLE PRECISION matches the eight of SQLite's
    // REAL.
    case Type::Real:
        return postgres ? "DOUBLE PRECISION" : "REAL";
    // SQLite's INTEGER holds 64 bits, PostgreSQL's only 32, hence BIGINT there.
    case Type::Integer:
        return postgres ? "BIGINT" : "INTEGER";
    }
    return "TEXT";
}

// For SQLite, IDSTATUSAUDI becomes "IDSTATUSAUDI TEXT NOT NULL DEFAULT '' CHECK
// (length(IDSTATUSAUDI) <= 1)".
std::string columnDefinition(const Column& column, SqlDialect dialect) {
    std::string text = column.name + " " + columnType(column, dialect);
    if (!column.nullable)
        text += " NOT NULL";
    if (!column.defaultValue.empty())
        text += " DEFAULT " + column.defaultValue;
    // SQLite's TEXT has no length limit, so the CHECK is what enforces size there. A null in a
    // nullable column passes, as a CHECK fails only when its result is false.
    if (column.type == Type::Text)
        text += " CHECK (length(" + column.name + ") <= " + std::to_string(column.size) + ")";
    else if (column.type == Type::FixedText)
        text += " CHECK (length(" + column.name + ") = " + std::to_string(column.size) + ")";
    return text;
}

std::string tableDefinition(const Table& table, SqlDialect dialect) {
    // IF NOT EXISTS lets the script run again on a database that has the table, but an existing
    // table keeps its old columns and constraints: a changed definition does not reach it.
    std::string text = "CREATE TABLE IF NOT EXISTS " + table.name + " (\n";
    for (const auto& column : table.columns)
        text += "    " + columnDefinition(column, dialect) + ",\n";
    for (const auto& unique : table.uniques)
        text += "    UNIQUE (" + unique + "),\n";
    for (const auto& check : table.checks)
        text += "    CHECK (" + check + "),\n";
    for (const auto& key : table.foreignKeys)
        text += "    FOREIGN KEY (" + key.columns + ") REFERENCES " + key.parent + " (" + key.parentColumns +
                "),\n";
    // The primary key comes last and every table has one, so each piece before it can end in a
    // comma whichever lists are empty.
    text += "    PRIMARY KEY (" + table.primaryKey + ")\n)";
    // STRICT makes SQLite reject values that do not fit the column's type, as PostgreSQL does
    // anyway. The clustered flag has no effect on PostgreSQL.
    if (dialect == SqlDialect::Sqlite)
        text += table.clustered ? " STRICT, WITHOUT ROWID" : " STRICT";
    return text + ";\n";
}

std::string indexDefinition(const Index& index) {
    return "CREATE INDEX IF NOT EXISTS " + index.name + " ON " + index.table + " (" + index.columns + ");\n";
}

} // namespace

std::string Schema::creationScript(SqlDialect dialect) {
    std::string script;
    for (const auto& table : tables())
        script += tableDefinition(table, dialect);
    for (const auto& index : indexes())
        script += indexDefinition(index);
    return script;
}

// Gives one table with its indexes, but not the parents its foreign keys name. The name is
// compared exactly, including case, and an unknown one throws instead of yielding an empty script.
std::string Schema::tableScript(const std::string& table, SqlDialect dialect) {
    for (const auto& definition : tables()) {
        if (definition.name != table)
            continue;
        std::string script = tableDefinition(definition, dialect);
        for (const auto& index : indexes())
            if (index.table == table)
                script += indexDefinition(index);
        return script;
    }
    throw std::invalid_argument("The schema has no table " + table);
}

std::vector<Schema::TableColumns> Schema::tableColumns() {
    std::vector<TableColumns> result;
    for (const auto& table : tables()) {
        TableColumns entry { table.name, {} };
        for (const auto& column : table.columns)
            entry.columns.push_back(column.name);
        result.push_back(std::move(entry));
    }
    return result;
}

// LIMIT 0 fetches no rows, yet the database must still resolve each name, so a missing table or
// column makes the statement fail. Names are inserted unquoted and must be plain identifiers, as
// in "SELECT CDFILIAL, NMFILIAL FROM FILIAL LIMIT 0".
std::string Schema::probeQuery(const std::string& table, const std::vector<std::string>& columns) {
    std::string query = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        query += (i == 0 ? "" : ", ") + columns[i];
    return query + " FROM " + table + " LIMIT 0";
}

// One query per table, in the order of tables(). Together they show whether a database has the
// tables and columns defined here, but not whether types, constraints or indexes agree.
std::vector<std::string> Schema::probeQueries() {
    std::vector<std::string> queries;
    for (const auto& table : tableColumns())
        queries.push_back(probeQuery(table.table, table.columns));
    return queries;
}

} // namespace pqv::appserver
