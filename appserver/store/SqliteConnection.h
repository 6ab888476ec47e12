/*
 * Declares a connection that owns one SQLite handle and the statements prepared on it, keyed by
 * SQL text. Statements stay prepared between calls, and a repeated text reuses its own. Copying is
 * barred because two owners would close the same handle.
 */
#pragma once

#include "appserver/store/SqlConnection.h"

#include <memory>
#include <string>
#include <unordered_map>

// Declared here so that users of this header need not include sqlite3.h.
struct sqlite3;
struct sqlite3_stmt;

namespace pqv::appserver {

// A connection to a SQLite file: write-ahead log, foreign keys enforced, full synchronous commits, and a
// busy timeout so that concurrent writers wait for each other instead of failing at once.
class SqliteConnection : public SqlConnection {
public:
    struct Settings {
        // How long a statement waits for a lock held by another connection before it fails as
        // busy; 10000 is ten seconds.
        int busyTimeoutMilliseconds { 10000 };
    };

    SqliteConnection(const std::string& path, Settings settings);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void begin(TransactionMode mode) override;
    void commit() override;
    void rollback() noexcept override;
    void query(std::string_view sql, const std::vector<SqlValue>& parameters,
               const RowHandler& handler) override;
    std::int64_t execute(std::string_view sql, const std::vector<SqlValue>& parameters) override;
    void executeScript(std::string_view sql) override;
    void insertRows(std::string_view table, const std::vector<std::string>& columns,
                    const std::vector<std::vector<SqlValue>>& rows) override;
    bool inTransaction() const override;
    void interrupt() noexcept override;
    std::size_t preparedStatementCount() const override { return m_statements.size(); }
    // An embedded database has no server link to lose.
    bool broken() const override { return false; }

private:
    // Complete only in the source file, which is why the destructor is defined there too.
    struct Statement;

    Statement& prepared(std::string_view sql);
    void bind(Statement& statement, const std::vector<SqlValue>& parameters);
    [[noreturn]] void fail(int code, std::string_view what) const;

    sqlite3* m_database { nullptr };
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_statements;
};

} // namespace pqv::appserver
