/*
 * Builds the SQLite file of reference data and, separately, opens such a file read-only and
 * registers it as the framework's host database. Building goes through a short-lived Writer, which
 * fills a temporary file in one transaction; the finished file is then renamed over the target. A
 * failed open, statement or insert in Writer becomes an exception carrying SQLite's own message.
 * The registered connection stays owned by the DtmDBGeral object, whose destructor withdraws the
 * registration.
 */
#include "host/DtmDBGeral.h"

#include "appserver/demo/DemoCatalog.h"
#include "framework/LocalDatabase.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pqv::host {
namespace {

// SQLite does not enforce the declared text lengths, but the primary keys do refuse a repeated
// code, which makes the insert fail.
constexpr const char* kSchema = R"(
CREATE TABLE FILIAL (
    CDFILIAL CHAR(4) NOT NULL PRIMARY KEY,
    NMFILIAL VARCHAR(30) NOT NULL
);
CREATE TABLE CLIENTE (
    CDCLIENTE VARCHAR(21) NOT NULL PRIMARY KEY,
    NMFANTCLIE VARCHAR(50) NOT NULL
);
CREATE TABLE TIPOEVENTO (
    CDTIPOEVENTO VARCHAR(3) NOT NULL PRIMARY KEY,
    NMTIPOEVENTO VARCHAR(30) NOT NULL
);
CREATE TABLE TIPOSERVEVEN (
    CDTPSERVEVEN VARCHAR(3) NOT NULL PRIMARY KEY,
    NMTPSERVEVEN VARCHAR(30) NOT NULL
);
)";

// A writable connection used only while the demo file is being made.
class Writer {
public:
    explicit Writer(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            fail("abrir");
    }
    ~Writer() { sqlite3_close(m_db); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void execute(const char* sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("criar");
    }

    // Inserts code/name pairs into a two-column table with a bound statement.
    template <typename Rows, typename Code, typename Name>
    void insertPairs(const char* sql, const Rows& rows, Code code, Name name) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail("preparar");
        for (const auto& row : rows) {
            const std::string& first = code(row);
            const std::string& second = name(row);
            // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy of the
            // text.
            sqlite3_bind_text(statement, 1, first.c_str(), static_cast<int>(first.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, second.c_str(), static_cast<int>(second.size()),
                              SQLITE_TRANSIENT);
            if (sqlite3_step(statement) != SQLITE_DONE) {
                // The statement is a raw handle, and sqlite3_close would refuse to close a
                // connection that still has one open.
                sqlite3_finalize(statement);
                fail("gravar");
            }
            // A stepped statement must be reset before its parameters can be bound again for the
            // next row.
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }

private:
    // The verb completes the sentence: "abrir" gives "Não foi possível abrir o banco de dados
    // local: ...".
    [[noreturn]] void fail(const char* what) {
        throw std::runtime_error(std::string("Não foi possível ") + what + " o banco de dados local: " +
                                 (m_db ? sqlite3_errmsg(m_db) : "sem conexão") + ".");
    }

    sqlite3* m_db = nullptr;
};

} // namespace

DtmDBGeral::DtmDBGeral(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file))
        throw std::runtime_error("Banco de dados local " + file.string() +
                                 " não encontrado. Crie-o com pqv-host --init-demo.");
    m_adcGeral =
        std::make_unique<framework::SqliteDatabase>(file.string(), framework::SqliteDatabase::Mode::ReadOnly);
    // A file that is not a local database fails here rather than at the first lookup of a screen.
    m_adcGeral->select("SELECT COUNT(*) FROM FILIAL", {});
    // Registered last, so a constructor that throws never leaves the framework with a pointer to a
    // destroyed connection.
    framework::LocalDatabase::setHostDatabase(m_adcGeral.get());
}

DtmDBGeral::~DtmDBGeral() {
    // Another object may have registered its connection since; only this object's own is cleared.
    if (framework::LocalDatabase::hostDatabase() == m_adcGeral.get())
        framework::LocalDatabase::setHostDatabase(nullptr);
}

void DtmDBGeral::createDemo(const std::filesystem::path& file, std::uint64_t seed) {
    const appserver::Catalog catalog = appserver::DemoCatalog::generate(seed);
    const auto temporary = std::filesystem::path(file.string() + ".tmp");
    // A leftover from an interrupted run could already hold the tables and make CREATE TABLE fail.
    std::filesystem::remove(temporary);
    {
        // The block closes the connection before the rename. If anything throws in here, the
        // target file is untouched.
        Writer writer(temporary);
        // Without an explicit transaction SQLite would commit every insert on its own.
        writer.execute("BEGIN");
        writer.execute(kSchema);
        writer.insertPairs(
            "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (?, ?)", catalog.branches,
            [](const auto& b) -> const std::string& { return b.code; },
            [](const auto& b) -> const std::string& { return b.name; });
        writer.insertPairs(
            "INSERT INTO CLIENTE (CDCLIENTE, NMFANTCLIE) VALUES (?, ?)", catalog.clients,
            [](const auto& c) -> const std::string& { return c.code; },
            [](const auto& c) -> const std::string& { return c.tradeName; });
        writer.insertPairs(
            "INSERT INTO TIPOEVENTO (CDTIPOEVENTO, NMTIPOEVENTO) VALUES (?, ?)", catalog.eventTypes,
            [](const auto& t) -> const std::string& { return t.code; },
            [](const auto& t) -> const std::string& { return t.name; });
        writer.insertPairs(
            "INSERT INTO TIPOSERVEVEN (CDTPSERVEVEN, NMTPSERVEVEN) VALUES (?, ?)", catalog.serviceTypes,
            [](const auto& t) -> const std::string& { return t.code; },
            [](const auto& t) -> const std::string& { return t.name; });
        writer.execute("COMMIT");
    }
    std::filesystem::rename(temporary, file);
}

} // namespace pqv::host
