/*
 * Runs SQL on one PostgreSQL connection and turns libpqxx's errors into the store's own
 * exceptions. A caller begins a transaction, runs statements, then commits or rolls back; query
 * and execute throw StoreError when none is open, while executeScript also works without one.
 * Parameters go out as texts, and values come back as texts that the row view parses. Each SQL
 * text stays prepared under a name of its own until the cache fills up. A lost connection sets
 * m_broken, so that its owner can throw it away.
 */
#include "appserver/store/PostgresConnection.h"

#include "appserver/store/StoreError.h"
#include "appserver/store/TransactionConflict.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace pqv::appserver {

namespace {

// More distinct statements than this (lists of different lengths make new texts) starts over.
constexpr std::size_t maximumPreparedStatements = 512;

// A view of one row, valid only while its handler runs: it refers to the loop's row in query(),
// and its texts point into the result held there.
class PostgresRow : public SqlRow {
public:
    explicit PostgresRow(const pqxx::row& row)
        : m_row(row) {}

    bool isNull(int column) const override { return m_row[column].is_null(); }
    std::string_view text(int column) const override {
        const auto field = m_row[column];
        if (field.is_null())
            return {};
        return { field.c_str(), field.size() };
    }
    // Null, text that is no number and a value out of range all give 0, because from_chars then
    // leaves the result untouched; isNull() tells a null apart.
    double real(int column) const override {
        const auto value = text(column);
        double result = 0;
        if (!value.empty())
            std::from_chars(value.data(), value.data() + value.size(), result);
        return result;
    }
    // Parsing stops at the first character that does not fit: "12.7" gives 12, and "t",
    // PostgreSQL's true, gives 0.
    std::int64_t integer(int column) const override {
        const auto value = text(column);
        std::int64_t result = 0;
        if (!value.empty())
            std::from_chars(value.data(), value.data() + value.size(), result);
        return result;
    }

private:
    const pqxx::row& m_row;
};

// The parameters as texts, and pointers to them with null for SQL null, as libpq takes them.
class TextParameters {
public:
    explicit TextParameters(const std::vector<SqlValue>& parameters) {
        m_texts.reserve(parameters.size());
        for (const auto& parameter : parameters)
            m_texts.push_back(std::visit(
                [](const auto& value) -> std::string {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::monostate>) {
                        return {};
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        return value;
                    } else {
                        char buffer[32];
                        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
                        return std::string(buffer, end);
                    }
                },
                parameter));
        // Pointers are taken once all texts are in place: a short text lies inside its string
        // object, so moving the object would leave the pointer behind.
        for (std::size_t i = 0; i < parameters.size(); ++i)
            m_pointers.push_back(std::holds_alternative<std::monostate>(parameters[i]) ? nullptr
                                                                                       : m_texts[i].c_str());
    }

    const std::vector<const char*>& pointers() const { return m_pointers; }

private:
    std::vector<std::string> m_texts;
    std::vector<const char*> m_pointers;
};

// A read committed write transaction whose start, one simple query, also bounds its lock waits and
// statements: the bounds cost no round trip of their own.
class BoundedWork : public pqxx::internal::basic_transaction {
public:
    // PostgreSQL reads a bare number as milliseconds: 1500 bounds each lock wait and each
    // statement to 1.5 s, and zero turns both bounds off. SET LOCAL ends with the transaction, so
    // the connection's next one is not bound by it.
    BoundedWork(pqxx::connection_base& connection, std::chrono::milliseconds limit)
        : pqxx::internal::namedclass("transaction")
        , basic_transaction(connection, pqxx::isolation_traits<pqxx::read_committed>::name(),
                            pqxx::read_write)
        , m_start("BEGIN; SET LOCAL lock_timeout = " + std::to_string(limit.count()) +
                  "; SET LOCAL statement_timeout = " + std::to_string(limit.count())) {
        // Begin() calls do_begin(), which reads m_start, so it must wait for the constructor's
        // body.
        Begin();
    }
    ~BoundedWork() override { End(); }
    BoundedWork(const BoundedWork&) = delete;
    BoundedWork& operator=(const BoundedWork&) = delete;

private:
    void do_begin() override { direct_exec(m_start.c_str()); }

    std::string m_start;
};

} // namespace

// The transaction refers to the connection, so it is declared last and destroyed first.
struct PostgresConnection::Handles {
    std::unique_ptr<pqxx::connection> connection;
    std::unique_ptr<pqxx::transaction_base> transaction;

    pqxx::transaction_base& current() {
        if (!transaction)
            throw StoreError("Comando SQL fora de uma transação");
        return *transaction;
    }
};

PostgresConnection::PostgresConnection(const std::string& connectionString)
    : m_handles(std::make_unique<Handles>()) {
    try {
        m_handles->connection = std::make_unique<pqxx::connection>(connectionString);
    } catch (const std::exception& error) {
        throw StoreError(std::string("Não foi possível conectar ao PostgreSQL: ") + error.what());
    }
}

PostgresConnection::~PostgresConnection() {
    m_handles->transaction.reset();
}

// The specific handlers stand before pqxx::failure, their base, which would otherwise take their
// errors. Other exceptions, such as the StoreError of current(), pass unchanged. The return type
// is deduced, so this definition must stay above its callers.
template <typename Action>
auto PostgresConnection::guarded(Action&& action) {
    try {
        return action();
    } catch (const pqxx::broken_connection& error) {
        m_broken = true;
        throw StoreError(std::string("Conexão com o PostgreSQL perdida: ") + error.what());
    } catch (const pqxx::transaction_rollback& error) {
        // A serialization failure or a deadlock: the connection remains usable, and the separate
        // type lets a caller run the transaction again.
        throw TransactionConflict(std::string("Conflito com outra transação no PostgreSQL: ") + error.what());
    } catch (const pqxx::in_doubt_error& error) {
        // The connection was lost during the commit, so the work may be stored already; reported
        // as a conflict, it could be run again and applied twice.
        m_broken = true;
        throw StoreError(std::string("Resultado da transação no PostgreSQL desconhecido: ") + error.what());
    } catch (const pqxx::failure& error) {
        throw StoreError(std::string("Erro do PostgreSQL: ") + error.what());
    } catch (const pqxx::usage_error& error) {
        throw StoreError(std::string("Erro de uso do PostgreSQL: ") + error.what());
    }
}

// A transaction still held must be ended first: libpqxx allows one per connection and refuses a
// second.
void PostgresConnection::begin(TransactionMode mode) {
    guarded([&] {
        if (mode == TransactionMode::Write)
            m_handles->transaction = std::make_unique<pqxx::work>(*m_handles->connection);
        else
            m_handles->transaction = std::make_unique<pqxx::read_transaction>(*m_handles->connection);
    });
}

void PostgresConnection::beginBounded(std::chrono::milliseconds limit) {
    guarded([&] { m_handles->transaction = std::make_unique<BoundedWork>(*m_handles->connection, limit); });
}

void PostgresConnection::commit() {
    guarded([&] {
        // When this throws, the transaction stays held and the caller must still call rollback().
        m_handles->current().commit();
        m_handles->transaction.reset();
    });
}

// The cancelled statement fails in the thread that waits for it, as a StoreError from guarded().
// Only the connection is used here, not the transaction, which that thread may be replacing.
void PostgresConnection::interrupt() noexcept {
    try {
        m_handles->connection->cancel_query();
    } catch (...) {
        // Nothing running, or the server is gone: nothing to give up.
    }
}

bool PostgresConnection::inTransaction() const {
    return m_handles->transaction != nullptr;
}

// Does nothing without a transaction, so it may follow a failed begin(). The transaction is
// dropped even when the abort fails.
void PostgresConnection::rollback() noexcept {
    if (!m_handles->transaction)
        return;
    try {
        m_handles->transaction->abort();
    } catch (...) {
        m_broken = true;
    }
    m_handles->transaction.reset();
}

// The returned name is valid until a later call empties the cache: with 512 texts kept, the next
// new one unprepares them all and becomes the only entry.
const std::string& PostgresConnection::statementName(std::string_view sql) {
    const std::string key(sql);
    if (auto found = m_statementNames.find(key); found != m_statementNames.end())
        return found->second;
    if (m_statementNames.size() >= maximumPreparedStatements) {
        for (const auto& entry : m_statementNames)
            m_handles->connection->unprepare(entry.second);
        m_statementNames.clear();
    }
    // Shared by all connections and not reset with the cache, so no name is used twice.
    static std::atomic<std::uint64_t> counter { 0 };
    std::string name = "pqv_" + std::to_string(++counter);
    m_handles->connection->prepare(name, key);
    return m_statementNames.emplace(key, std::move(name)).first->second;
}

void PostgresConnection::query(std::string_view sql, const std::vector<SqlValue>& parameters,
                               const RowHandler& handler) {
    // The whole result is in memory before the first handler call, and handlers run outside
    // guarded(): they may run statements on this connection, and their exceptions arrive
    // unchanged.
    const pqxx::result result = guarded([&] {
        const TextParameters texts(parameters);
        return m_handles->current().exec_prepared(statementName(sql),
                                                  pqxx::prepare::make_dynamic_params(texts.pointers()));
    });
    for (const auto& row : result) {
        PostgresRow view(row);
        handler(view);
    }
}

std::int64_t PostgresConnection::execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    return guarded([&] {
        const TextParameters texts(parameters);
        const auto result = m_handles->current().exec_prepared(
            statementName(sql), pqxx::prepare::make_dynamic_params(texts.pointers()));
        return static_cast<std::int64_t>(result.affected_rows());
    });
}

// Goes out without parameters or preparation, so one text may hold several statements. With no
// transaction open, PostgreSQL runs them as one implicit transaction unless the script controls
// its own.
void PostgresConnection::executeScript(std::string_view sql) {
    guarded([&] {
        if (m_handles->transaction)
            m_handles->transaction->exec(std::string(sql));
        else
            pqxx::nontransaction(*m_handles->connection).exec(std::string(sql));
    });
}

// Each row must hold one value per column, in column order. Seven columns give 4285 rows and 29995
// parameters a statement, so 10000 rows go as 4285, 4285 and 1430. A failure midway leaves the
// earlier statements to the caller's rollback.
void PostgresConnection::insertRows(std::string_view table, const std::vector<std::string>& columns,
                                    const std::vector<std::vector<SqlValue>>& rows) {
    // Many rows per statement, so that a batch costs a few round trips; a full statement and the one for
    // the remainder are prepared once each.
    const std::size_t rowsPerStatement =
        std::max<std::size_t>(1, 30000 / std::max<std::size_t>(1, columns.size()));
    // For two rows of columns A and B in T: "INSERT INTO T (A, B) VALUES ($1, $2), ($3, $4)".
    // Names enter the text unquoted.
    const auto statementFor = [&](std::size_t count) {
        std::string sql = "INSERT INTO " + std::string(table) + " (";
        for (std::size_t c = 0; c < columns.size(); ++c)
            sql += (c == 0 ? "" : ", ") + columns[c];
        sql += ") VALUES ";
        std::size_t number = 0;
        for (std::size_t r = 0; r < count; ++r) {
            sql += r == 0 ? "(" : ", (";
            for (std::size_t c = 0; c < columns.size(); ++c)
                sql += (c == 0 ? "$" : ", $") + std::to_string(++number);
            sql += ")";
        }
        return sql;
    };
    std::vector<SqlValue> parameters;
    for (std::size_t first = 0; first < rows.size(); first += rowsPerStatement) {
        const std::size_t count = std::min(rowsPerStatement, rows.size() - first);
        parameters.clear();
        for (std::size_t r = first; r < first + count; ++r)
            parameters.insert(parameters.end(), rows[r].begin(), rows[r].end());
        execute(statementFor(count), parameters);
    }
}

} // namespace pqv::appserver
