/*
 * Runs SQL on one SQLite handle. A parameterised call finds or compiles its text in the statement
 * cache, binds the values by their $N numbers, steps the statement to its end and resets it for
 * reuse. Scripts, transaction commands among them, go straight to sqlite3_exec and leave the cache
 * alone. Once the handle is open and set up, fail turns SQLite errors into StoreError. Cached
 * statements belong to the handle, so they are finalized before it is closed.
 */
#include "appserver/store/SqliteConnection.h"

#include "appserver/store/StoreError.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <type_traits>

namespace pqv::appserver {

namespace {

// More distinct statements than this (lists of different lengths make new texts) empties the cache.
constexpr std::size_t maximumCachedStatements = 512;

// Reads the row the statement stands on now and copies nothing: a view from text() is valid only
// until the next step or reset.
class SqliteRow : public SqlRow {
public:
    explicit SqliteRow(sqlite3_stmt* statement)
        : m_statement(statement) {}

    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::string_view text(int column) const override {
        // The text is asked for before its length, so that the length counts the bytes of the
        // UTF-8 form. NULL yields an empty view; isNull tells it from an empty text.
        const auto* bytes = sqlite3_column_text(m_statement, column);
        if (bytes == nullptr)
            return {};
        return { reinterpret_cast<const char*>(bytes),
                 static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)) };
    }
    double real(int column) const override { return sqlite3_column_double(m_statement, column); }
    std::int64_t integer(int column) const override { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt* m_statement;
};

} // namespace

struct SqliteConnection::Statement {
    sqlite3_stmt* handle { nullptr };
    // For each bind slot of the statement (from 1), the number of the $N parameter it names, less one.
    std::vector<int> parameterOfSlot;

    ~Statement() { sqlite3_finalize(handle); }
};

namespace {

// The store holds every answer and the secrets' hashes: a new file is made readable by its owner only, and
// SQLite gives its -wal and -shm files the mode of the database file. An existing file keeps its mode.
void createPrivately(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0)
        return;
    // O_EXCL fails on an existing file, so this descriptor can only belong to a file made here,
    // and closing it cannot release record locks that SQLite holds on an older one.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace

SqliteConnection::SqliteConnection(const std::string& path, Settings settings) {
    createPrivately(path);
    // NOMUTEX drops SQLite's own lock on the connection, so two threads must not run statements on
    // it at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.c_str(), &m_database, flags, nullptr);
    if (code != SQLITE_OK) {
        std::string message = "Não foi possível abrir o banco SQLite \"" + path + "\": " +
                              (m_database != nullptr ? sqlite3_errmsg(m_database) : sqlite3_errstr(code));
        sqlite3_close(m_database);
        m_database = nullptr;
        throw StoreError(message);
    }
    sqlite3_extended_result_codes(m_database, 1);
    sqlite3_busy_timeout(m_database, settings.busyTimeoutMilliseconds);
    try {
        // A negative cache size counts KiB: 32768 KiB is 32 MiB for each connection. Foreign key
        // enforcement is not stored in the file, so each connection has to turn it on.
        executeScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON; "
                      "PRAGMA cache_size = -32768;");
    } catch (...) {
        // The destructor does not run when the constructor throws, so the handle is closed here.
        sqlite3_close(m_database);
        m_database = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    // sqlite3_close refuses a handle that still has statements, and the map's own destructor would
    // run only after this body.
    m_statements.clear();
    sqlite3_close(m_database);
}

void SqliteConnection::begin(TransactionMode mode) {
    // A writer takes the write lock at once, so that two writers never both read and then fail to upgrade.
    executeScript(mode == TransactionMode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

void SqliteConnection::commit() {
    executeScript("COMMIT");
}

// May be called from another thread while a statement runs: its step then returns
// SQLITE_INTERRUPT, which query and execute raise as StoreError.
void SqliteConnection::interrupt() noexcept {
    sqlite3_interrupt(m_database);
}

bool SqliteConnection::inTransaction() const {
    return sqlite3_get_autocommit(m_database) == 0;
}

void SqliteConnection::rollback() noexcept {
    // Some SQLite errors end the transaction by themselves; a ROLLBACK would then fail, so it is
    // sent only while one is open.
    if (sqlite3_get_autocommit(m_database) == 0)
        sqlite3_exec(m_database, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteConnection::query(std::string_view sql, const std::vector<SqlValue>& parameters,
                             const RowHandler& handler) {
    Statement& statement = prepared(sql);
    bind(statement, parameters);
    SqliteRow row(statement.handle);
    for (;;) {
        const int code = sqlite3_step(statement.handle);
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW) {
            // Reset before throwing: the statement stays in the cache, and left in mid-run it
            // would hold its read transaction open.
            sqlite3_reset(statement.handle);
            fail(code, sql);
        }
        try {
            handler(row);
        } catch (...) {
            sqlite3_reset(statement.handle);
            throw;
        }
    }
    sqlite3_reset(statement.handle);
}

std::int64_t SqliteConnection::execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    Statement& statement = prepared(sql);
    bind(statement, parameters);
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW)
        code = sqlite3_step(statement.handle);
    sqlite3_reset(statement.handle);
    if (code != SQLITE_DONE)
        fail(code, sql);
    // SQLite counts the rows of the last INSERT, UPDATE or DELETE to finish; another kind of
    // statement leaves the earlier count standing.
    return sqlite3_changes64(m_database);
}

void SqliteConnection::executeScript(std::string_view sql) {
    const std::string text(sql);
    char* error = nullptr;
    const int code = sqlite3_exec(m_database, text.c_str(), nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        const std::string message = error != nullptr ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        fail(code, message);
    }
}

// Opens no transaction: without one from the caller, each row commits alone. For table t and
// columns a and b the text is INSERT INTO t (a, b) VALUES ($1, $2), the same for each row, so the
// cache spares compiling it again.
void SqliteConnection::insertRows(std::string_view table, const std::vector<std::string>& columns,
                                  const std::vector<std::vector<SqlValue>>& rows) {
    std::string sql = "INSERT INTO " + std::string(table) + " (";
    std::string values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + columns[i];
        values += (i == 0 ? "$" : ", $") + std::to_string(i + 1);
    }
    sql += ") VALUES (" + values + ")";
    for (const auto& row : rows)
        execute(sql, row);
}

// The reference is valid until the cache is next emptied.
SqliteConnection::Statement& SqliteConnection::prepared(std::string_view sql) {
    const std::string key(sql);
    if (auto found = m_statements.find(key); found != m_statements.end())
        return *found->second;
    if (m_statements.size() >= maximumCachedStatements)
        m_statements.clear();

    auto statement = std::make_unique<Statement>();
    const int code = sqlite3_prepare_v3(m_database, key.c_str(), static_cast<int>(key.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement->handle, nullptr);
    if (code != SQLITE_OK)
        fail(code, sql);
    // SQLite takes $N for a name and numbers the slots by first appearance. In "a = $2 AND b = $1
    // OR c = $2", slot 1 is $2 and slot 2 is $1, so parameterOfSlot becomes {1, 0} and bind gives
    // slot 1 the second value.
    const int slots = sqlite3_bind_parameter_count(statement->handle);
    for (int slot = 1; slot <= slots; ++slot) {
        const char* name = sqlite3_bind_parameter_name(statement->handle, slot);
        int number = 0;
        if (name == nullptr || name[0] != '$')
            throw StoreError("Parâmetro sem número em: " + key);
        const std::string_view digits(name + 1);
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (parsed.ec != std::errc() || number < 1)
            throw StoreError("Parâmetro sem número em: " + key);
        statement->parameterOfSlot.push_back(number - 1);
    }
    return *m_statements.emplace(key, std::move(statement)).first->second;
}

void SqliteConnection::bind(Statement& statement, const std::vector<SqlValue>& parameters) {
    // A reset keeps the bindings, and old text bindings still point to the values of an earlier
    // call.
    sqlite3_clear_bindings(statement.handle);
    for (std::size_t slot = 0; slot < statement.parameterOfSlot.size(); ++slot) {
        const auto number = static_cast<std::size_t>(statement.parameterOfSlot[slot]);
        if (number >= parameters.size())
            throw StoreError("Faltam valores para os parâmetros do comando SQL");
        const int index = static_cast<int>(slot) + 1;
        const int code = std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    return sqlite3_bind_null(statement.handle, index);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    return sqlite3_bind_int64(statement.handle, index, value);
                else if constexpr (std::is_same_v<T, double>)
                    return sqlite3_bind_double(statement.handle, index, value);
                else
                    // The values outlive every step of the statement until the next binding.
                    return sqlite3_bind_text64(statement.handle, index, value.data(), value.size(),
                                               SQLITE_STATIC, SQLITE_UTF8);
            },
            parameters[number]);
        if (code != SQLITE_OK)
            fail(code, "bind");
    }
}

void SqliteConnection::fail(int code, std::string_view what) const {
    // An extended code keeps its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff is 5, SQLITE_BUSY.
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw StoreError("O banco de dados está ocupado por outra gravação; tente novamente.");
    std::string message = sqlite3_errmsg(m_database);
    throw StoreError("Erro do SQLite (" + std::string(sqlite3_errstr(code)) + "): " + message + " [" +
                     std::string(what.substr(0, 200)) + "]");
}

} // namespace pqv::appserver
