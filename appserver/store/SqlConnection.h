#pragma once

#include "appserver/store/SqlRow.h"
#include "appserver/store/SqlValue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::appserver {

// One open database connection, used by one thread at a time. Statements are written once for both
// dialects with the parameters $1, $2, ...; every value is bound, and statements are prepared once per
// connection and reused. Failures throw StoreError (TransactionConflict when the transaction may be
// retried).
class SqlConnection {
public:
    enum class TransactionMode { Read, Write };
    using RowHandler = std::function<void(const SqlRow&)>;

    virtual ~SqlConnection() = default;

    virtual void begin(TransactionMode mode) = 0;
    // Begins a write transaction whose lock waits and statements each end within the limit, in the one
    // round trip that starts it. A database without such bounds begins a plain write transaction (SQLite,
    // whose writers are bounded by their group commit).
    virtual void beginBounded(std::chrono::milliseconds limit) {
        static_cast<void>(limit);
        begin(TransactionMode::Write);
    }
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;

    // Runs a query and hands each result row to the handler, in order.
    virtual void query(std::string_view sql, const std::vector<SqlValue>& parameters,
                       const RowHandler& handler) = 0;
    // Runs a statement and returns the number of rows it changed.
    virtual std::int64_t execute(std::string_view sql, const std::vector<SqlValue>& parameters) = 0;
    // Runs statements without parameters (schema definitions).
    virtual void executeScript(std::string_view sql) = 0;
    // Inserts many rows into one table in the fastest way the database has. Table and column names come
    // from the program, never from input.
    virtual void insertRows(std::string_view table, const std::vector<std::string>& columns,
                            const std::vector<std::vector<SqlValue>>& rows) = 0;

    // True between begin() and the end of that transaction, unless the database gave the transaction up
    // on its own after a failure.
    virtual bool inTransaction() const = 0;
    // Makes the statement running on this connection, if any, fail soon; safe from any thread.
    virtual void interrupt() noexcept = 0;
    // The statements kept prepared on this connection.
    virtual std::size_t preparedStatementCount() const = 0;
    // True once the connection is lost; a broken connection is not used again.
    virtual bool broken() const = 0;
};

} // namespace pqv::appserver
