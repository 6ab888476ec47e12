/*
 * Wraps one SQLite connection and turns its failures into LocalDatabaseError. A select is prepared
 * under a read-only authorizer, checked to be one single statement, given its parameters and
 * stepped to the end, with each row copied into a QueryResult that no longer depends on the
 * statement. execute() runs scripts on the same connection without that authorizer, so the
 * authorizer must be gone whenever select() ends.
 */
#include "framework/SqliteDatabase.h"

#include "framework/LocalDatabaseError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace pqv::framework {

namespace {

// Finalizes a statement on every way out of select(), exceptions included. A connection cannot be
// closed while statements on it are still alive.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Compares byte by byte without regard to case; texts of different length differ. The cast to
// unsigned char is needed because toupper is undefined for negative values, which UTF-8 bytes can
// be.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The pointer leads into the caller's vector and is valid only while that vector is unchanged.
// With duplicate names the first one wins.
const BoundParameter* findParameter(const std::vector<BoundParameter>& parameters, std::string_view name) {
    auto it = std::find_if(parameters.begin(), parameters.end(),
                           [name](const BoundParameter& p) { return sameName(p.name, name); });
    return it == parameters.end() ? nullptr : &*it;
}

// Returns SQLite's status for the caller to check. The index counts from 1, as SQLite numbers
// parameters.
int bindValue(sqlite3_stmt* statement, int index, const data::Value& value) {
    using Type = data::Value::Type;
    switch (value.type()) {
    case Type::Text:
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on how
        // long the value's text lives.
        return sqlite3_bind_text(statement, index, value.text().data(), static_cast<int>(value.text().size()),
                                 SQLITE_TRANSIENT);
    case Type::Integer:
        return sqlite3_bind_int64(statement, index, value.integer());
    case Type::Float:
    case Type::DateTime:
        return sqlite3_bind_double(statement, index, value.number());
    case Type::Boolean:
        // SQLite has no boolean storage class, so true and false travel as 1 and 0.
        return sqlite3_bind_int(statement, index, value.boolean() ? 1 : 0);
    case Type::Null:
    case Type::Unassigned:
        break;
    }
    return sqlite3_bind_null(statement, index);
}

// While a query is prepared, SQLite asks this for every action the statement would take: reading tables
// and calling functions is allowed; anything else (writing, ATTACH, PRAGMA, transactions) is denied.
int readOnlyAuthorizer(void* denied, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    // Denial is the default, so an action code not listed above is refused too. SQLITE_DENY makes
    // the prepare fail; the flag lets select() tell this refusal from an ordinary SQL error.
    default:
        *static_cast<bool*>(denied) = true;
        return SQLITE_DENY;
    }
}

// Installs the read-only authorizer for its lifetime.
class ReadOnlyGuard {
public:
    explicit ReadOnlyGuard(sqlite3* database)
        : m_database(database) {
        // SQLite keeps the address of m_denied until the destructor removes the authorizer, which
        // is why the guard cannot be copied. A connection holds one authorizer at a time, so
        // guards on it must not be nested.
        sqlite3_set_authorizer(m_database, readOnlyAuthorizer, &m_denied);
    }
    ~ReadOnlyGuard() { sqlite3_set_authorizer(m_database, nullptr, nullptr); }
    ReadOnlyGuard(const ReadOnlyGuard&) = delete;
    ReadOnlyGuard& operator=(const ReadOnlyGuard&) = delete;
    bool denied() const { return m_denied; }

private:
    sqlite3* m_database;
    // Once set it stays set, so it covers every statement prepared during the guard's lifetime.
    bool m_denied = false;
};

const char* const onlyQueries = "O banco de dados local aceita aqui apenas comandos de consulta.";

} // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, Mode mode)
    : m_path(path)
    , m_mode(mode) {
    // SQLITE_OPEN_NOMUTEX, added below, leaves out the connection's own locking: two threads must
    // not use this object at the same time.
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int status = sqlite3_open_v2(path.c_str(), &m_database, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the error text, so the text is
        // read before the handle is closed. The handle is null when SQLite could not allocate it.
        // The destructor does not run when a constructor throws, so the close has to happen here.
        std::string reason = m_database ? sqlite3_errmsg(m_database) : sqlite3_errstr(status);
        sqlite3_close(m_database);
        m_database = nullptr;
        throw LocalDatabaseError("Não foi possível abrir o banco de dados local \"" + path + "\": " + reason +
                                 ".");
    }
    sqlite3_extended_result_codes(m_database, 1);
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(m_database);
}

// Reads the connection's latest error, so call it right after the SQLite call that failed, before
// another one replaces the message.
void SqliteDatabase::fail(const std::string& what) const {
    throw LocalDatabaseError(what + ": " + sqlite3_errmsg(m_database) + ".");
}

QueryResult SqliteDatabase::select(std::string_view sql, const std::vector<BoundParameter>& parameters) {
    // Declared before the statements so that it is destroyed after them: it covers both prepares
    // and the stepping, during which SQLite may prepare a statement again if the schema changed.
    ReadOnlyGuard guard(m_database);
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    // The length is passed because a string_view need not end in a zero byte. The tail is set to
    // the first byte after the first statement.
    int prepared = sqlite3_prepare_v2(m_database, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    Statement statement(raw);
    // Tested before the status, because a denied action also makes the prepare fail and would
    // otherwise be reported as an SQL error.
    if (guard.denied())
        throw LocalDatabaseError(onlyQueries);
    if (prepared != SQLITE_OK)
        fail("Erro no comando do banco de dados local");
    // A text of only blanks or comments prepares with success but yields no statement.
    if (!statement)
        throw LocalDatabaseError("O comando do banco de dados local está vazio.");

    // Whatever follows the first statement must be blanks or comments: a second statement is refused
    // without running either.
    const char* end = sql.data() + sql.size();
    // Preparing the rest shows what it is: after "SELECT 1; -- fim" it yields no statement and
    // passes, after "SELECT 1; SELECT 2" it yields one and the call is refused.
    if (tail && tail < end) {
        sqlite3_stmt* rawNext = nullptr;
        int status = sqlite3_prepare_v2(m_database, tail, static_cast<int>(end - tail), &rawNext, nullptr);
        Statement next(rawNext);
        if (status != SQLITE_OK || next || guard.denied())
            throw LocalDatabaseError("O banco de dados local aceita aqui um único comando de consulta.");
    }
    if (!sqlite3_stmt_readonly(statement.get()))
        throw LocalDatabaseError(onlyQueries);

    sqlite3_stmt* stmt = statement.get();
    // A name used twice in the statement shares one index, so it is bound once.
    for (int index = 1; index <= sqlite3_bind_parameter_count(stmt); ++index) {
        const char* fullName = sqlite3_bind_parameter_name(stmt, index);
        // A plain "?" has no name and a numbered one such as "?3" has a name that begins with the
        // question mark; neither can be matched by name.
        if (!fullName || fullName[0] == '?')
            throw LocalDatabaseError("O comando do banco de dados local usa um parâmetro sem nome.");
        // Skips the prefix character, since BoundParameter names come without it.
        std::string_view name(fullName + 1);
        const BoundParameter* parameter = findParameter(parameters, name);
        if (!parameter)
            throw LocalDatabaseError("O parâmetro '" + std::string(name) + "' do comando não tem valor.");
        if (bindValue(stmt, index, parameter->value) != SQLITE_OK)
            fail("Erro ao passar o parâmetro '" + std::string(name) + "'");
    }

    QueryResult result;
    const int columnCount = sqlite3_column_count(stmt);
    for (int column = 0; column < columnCount; ++column) {
        // SQLite gives null here for an expression, which becomes the empty declared type.
        const char* declared = sqlite3_column_decltype(stmt, column);
        result.columns.push_back({ sqlite3_column_name(stmt, column), declared ? declared : "" });
    }
    for (;;) {
        int status = sqlite3_step(stmt);
        if (status == SQLITE_DONE)
            break;
        if (status != SQLITE_ROW)
            fail("Erro ao ler o banco de dados local");
        std::vector<data::Value> row;
        row.reserve(static_cast<std::size_t>(columnCount));
        for (int column = 0; column < columnCount; ++column) {
            // The type is that of this row's value, not of the column: SQLite lets one column hold
            // different types in different rows.
            switch (sqlite3_column_type(stmt, column)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(stmt, column));
                break;
            case SQLITE_TEXT: {
                // The text is fetched before its byte count, as SQLite may convert it on the first
                // call. The bytes are copied because the next step invalidates the pointer.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
                row.emplace_back(
                    std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
                break;
            }
            case SQLITE_NULL:
                row.emplace_back();
                break;
            default:
                throw LocalDatabaseError("A coluna '" +
                                         result.columns[static_cast<std::size_t>(column)].name +
                                         "' traz dados binários, que a consulta não lê.");
            }
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

void SqliteDatabase::execute(std::string_view script) {
    if (m_mode == Mode::ReadOnly)
        throw LocalDatabaseError("O banco de dados local \"" + m_path + "\" foi aberto só para leitura.");
    // sqlite3_exec needs a text that ends in a zero byte, which a string_view does not promise. It
    // stops at the first error; statements already completed stay in effect unless the script has
    // them in an open transaction.
    std::string text(script);
    char* message = nullptr;
    if (sqlite3_exec(m_database, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The reason is copied before the message, which SQLite allocated, is freed.
        std::string reason = message ? message : sqlite3_errmsg(m_database);
        sqlite3_free(message);
        throw LocalDatabaseError("Erro no banco de dados local: " + reason + ".");
    }
}

} // namespace pqv::framework
