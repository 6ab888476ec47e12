/*
 * Declares the PostgreSQL form of the store's connection, keeping libpqxx's types behind Handles
 * so that files including this header do not need the library.
 */
#pragma once

#include "appserver/store/SqlConnection.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace pqv::appserver {

// A connection to a PostgreSQL database through libpqxx; each transaction is read committed, read-only
// for reads.
class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& connectionString);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    void begin(TransactionMode mode) override;
    void beginBounded(std::chrono::milliseconds limit) override;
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
    std::size_t preparedStatementCount() const override { return m_statementNames.size(); }
    bool broken() const override { return m_broken; }

private:
    struct Handles;

    // The prepared name for this SQL text, preparing it on first use; the reference lasts until
    // the cache is emptied.
    const std::string& statementName(std::string_view sql);
    // Runs the action and translates libpqxx's exceptions, marking the connection broken when it
    // was lost.
    template <typename Action>
    auto guarded(Action&& action);

    std::unique_ptr<Handles> m_handles;
    // From SQL text to the name it is prepared under in this connection's session.
    std::unordered_map<std::string, std::string> m_statementNames;
    // Never goes back to false: a broken connection is replaced, not repaired.
    bool m_broken { false };
};

} // namespace pqv::appserver
