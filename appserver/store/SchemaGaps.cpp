/*
 * Probes each table of the schema whole, then without its columns, then column by column, and
 * words the failures as one Portuguese sentence; a store with nothing missing costs one probe per
 * table.
 */
#include "appserver/store/SchemaGaps.h"

#include "appserver/store/Schema.h"

#include <vector>

namespace pqv::appserver {

namespace {

// "A", "A e B", "A, B e C".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " e " : ", ") + names[i];
    return text;
}

std::string missing(const std::vector<std::string>& names, const std::string& one, const std::string& many) {
    return (names.size() == 1 ? "falta " + one + " " : "faltam " + many + " ") + listed(names);
}

} // namespace

std::string describeSchemaGaps(const std::function<bool(const std::string& query)>& reads) {
    std::vector<std::string> tables;
    std::vector<std::string> parts;
    for (const auto& table : Schema::tableColumns()) {
        if (reads(Schema::probeQuery(table.table, table.columns)))
            continue;
        // Selecting the constant 1 names no column, so a failure here means the table itself
        // cannot be read, and its columns need no probes.
        if (!reads(Schema::probeQuery(table.table, { "1" }))) {
            tables.push_back(table.table);
            continue;
        }
        std::vector<std::string> columns;
        for (const auto& column : table.columns)
            if (!reads(Schema::probeQuery(table.table, { column })))
                columns.push_back(column);
        // When each column reads alone although the joint probe failed, the table is not reported.
        if (!columns.empty())
            parts.push_back(missing(columns, "a coluna", "as colunas") + " da tabela " + table.table);
    }
    // Missing tables lead the text, before the columns.
    if (!tables.empty())
        parts.insert(parts.begin(), missing(tables, "a tabela", "as tabelas"));
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

} // namespace pqv::appserver
