#pragma once

namespace pqv::appserver {

// The two SQL dialects the store speaks. Statements are the same in both wherever the two agree; the
// schema's types and the row locks differ.
enum class SqlDialect { Sqlite, Postgres };

} // namespace pqv::appserver
