#pragma once

#include "framework/LocalDatabase.h"

#include <string>
#include <string_view>

struct sqlite3;

namespace pqv::framework {

// The local database in a SQLite file (or ":memory:").
//
// select() runs exactly one statement that SQLite reports as read-only; anything else is refused before
// it runs. Every named parameter of the statement must have a value, bound through SQLite's own
// binding. execute() is for the database's owner (schema and demo data) and works only on a connection
// opened for writing.
class SqliteDatabase : public LocalDatabase {
public:
    enum class Mode {
        ReadOnly,  // the file must exist; nothing can write through this connection
        ReadWrite, // the file is created when missing
    };

    // Raises LocalDatabaseError when the file cannot be opened.
    explicit SqliteDatabase(const std::string& path, Mode mode = Mode::ReadOnly);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const std::string& path() const { return m_path; }
    Mode mode() const { return m_mode; }

    QueryResult select(std::string_view sql, const std::vector<BoundParameter>& parameters) override;
    // Runs a script of statements (no parameters). Raises on a read-only connection and on any error.
    void execute(std::string_view script);

private:
    [[noreturn]] void fail(const std::string& what) const;

    std::string m_path;
    Mode m_mode;
    sqlite3* m_database = nullptr;
};

} // namespace pqv::framework
