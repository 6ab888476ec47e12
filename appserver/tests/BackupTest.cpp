// Backups of a store that servers keep serving: the SQLite online copy of --backup under 64 clients saving,
// and a PostgreSQL store dumped with pg_dump and restored into a new database that a server then serves.
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/store/SqliteConnection.h"
#include "appserver/tests/support/PostgresCluster.h"
#include "appserver/tests/support/RunProgram.h"
#include "appserver/tests/support/SchemaFixtures.h"
#include "appserver/tests/support/ServerProcess.h"
#include "appserver/tests/support/TestStore.h"

#include "rpc/Client.h"
#include "rpc/DateTime.h"
#include "toolkit/data/DataSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// The capture group is the port: the servers here listen on port 0, so the system picks a free one
// and only this line tells which.
const std::regex serving("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)");

// Owns a fresh folder and deletes it with its contents at the end of the scope. The tests declare
// it first, so that it is destroyed after the processes and connections that use files in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/pqv-backup-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_path = pattern;
    }
    ~TemporaryFolder() {
        // The overload with an error code reports a failure instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

struct Session {
    std::string operatorCode;
    std::string secret;
};

// The file appears only once the server program has run with --host-settings, so call this after
// that program is serving or has ended. A missing value becomes an empty text.
Session sessionOf(const std::filesystem::path& hostSettings) {
    const HostSettingsFile settings(hostSettings);
    return { settings.value(HostSettingsFile::operatorName).value_or(""),
             settings.value(HostSettingsFile::secretName).value_or("") };
}

// The number has to stay last, after a space: the test reads it back from the copy to tell which
// save a row came from.
std::string observationOf(int save) {
    return "gravação " + std::to_string(save);
}

// One client's quote, the indicator it saves, and its last save the server acknowledged.
struct Saver {
    std::string branch;
    std::string quote;
    // Written by the client's thread without a lock, so the test reads it only after joining that
    // thread.
    std::string indicator;
    // Atomic because the test's thread reads it while the client is still saving.
    std::atomic<int> acknowledged { 0 };
};

// Saves the observation of the first indicator of the saver's quote again and again, numbered, until told
// to stop.
void keepSaving(Saver& saver, std::uint16_t port, const Session& session, const std::atomic<bool>& over,
                std::atomic<int>& failures) {
    // An exception that left a thread's function would end the whole test program, so failures are
    // caught and counted here.
    try {
        rpc::Client client;
        client.connect("127.0.0.1", port);
        client.startSession(RdmPesqSatisf::objectName, session.operatorCode, session.secret);
        for (int save = 1; !over; ++save) {
            // The sheet is fetched anew for each save, so that the delta is built on the values
            // the previous save left.
            const rpc::Variant sheetAnswer = client.call("GetPesqSatisf", { saver.branch, saver.quote });
            data::DataSet sheet("cdsPesqSatisf");
            sheet.setData(data::Packet::decode(sheetAnswer.toArray().at(2).toPacket().bytes));
            sheet.first();
            saver.indicator = sheet.fieldByName("CDINSPECAO").asString();
            sheet.edit();
            sheet.fieldByName("TXRESPINSAUD").setAsString(observationOf(save));
            sheet.fieldByName("CDOPERADOR").setAsString(session.operatorCode);
            sheet.post();
            const rpc::Variant result =
                client.call("SetPesqSatisf", { rpc::EncodedPacket { sheet.delta().encode() } });
            // A refused save arrives as a false first element with its reason in the second;
            // throwing sends it down the same path as a lost connection.
            if (!result.toArray().at(0).toBool())
                throw std::runtime_error(result.toArray().at(1).toText());
            // Set only after the server answered with success, so the store may be one save ahead
            // of this number but not behind it.
            saver.acknowledged = save;
        }
    } catch (const std::exception& error) {
        // Once the test is over the server stops under the clients: only failures before count.
        if (!over) {
            // The count also ends the waiting loops of the test's thread, which would otherwise
            // run until the deadline.
            ++failures;
            ADD_FAILURE() << saver.quote << ": " << error.what();
        }
    }
}

// A later row overwrites an earlier one, so this suits queries that yield a single row; with no
// row the result is empty.
std::string firstColumn(SqlConnection& connection, const std::string& sql,
                        const std::vector<SqlValue>& parameters) {
    std::string value;
    connection.query(sql, parameters, [&](const SqlRow& row) { value = std::string(row.text(0)); });
    return value;
}

// Takes each client's acknowledged count before and after the copy, then checks that the save
// found in the copy lies between the two, allowing for one save still under way.
TEST(BackupTest, SqliteCopyUnderSixtyFourClientsSavingPassesItsCheckAndHoldsEverySaveAcknowledgedBefore) {
    constexpr std::size_t clientCount = 64;
    const TemporaryFolder folder;
    const auto store = folder.path() / "pesquisa.db";
    const auto copy = folder.path() / "copia" / "pesquisa-copia.db";
    std::filesystem::create_directory(copy.parent_path());
    ServerProcess server({ "--db", "sqlite:" + store.string(), "--listen", "127.0.0.1:0", "--init-demo",
                           "--demo-size", "400", "--host-settings", (folder.path() / "host.conf").string(),
                           "--threads", "4" });
    const std::string port = server.waitForLine(serving);
    ASSERT_FALSE(port.empty()) << server.output();
    const Session session = sessionOf(folder.path() / "host.conf");

    // Held by pointer because a Saver has an atomic member and cannot be moved when the vector
    // grows; the threads' references stay valid too.
    std::vector<std::unique_ptr<Saver>> savers;
    {
        SqliteConnection connection(store.string(), SqliteConnection::Settings {});
        connection.query("SELECT CDFILIAL, NRORCAEVENTO FROM ORCAEVENTO WHERE IDSTATUSAUDI IN ('', '1')"
                         " ORDER BY CDFILIAL, NRORCAEVENTO",
                         {}, [&](const SqlRow& row) {
                             // Each client gets a quote of its own, so no client overwrites the
                             // numbered text of another; rows past the sixty-fourth are passed
                             // over.
                             if (savers.size() < clientCount) {
                                 savers.push_back(std::make_unique<Saver>());
                                 savers.back()->branch = row.string(0);
                                 savers.back()->quote = row.string(1);
                             }
                         });
    }
    ASSERT_EQ(savers.size(), clientCount) << "the demo store has fewer open surveys than clients";
    std::atomic<bool> over { false };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> clients;
    // std::thread copies its arguments; the reference wrappers are what make the clients share the
    // test's flag and counters.
    for (auto& saver : savers)
        clients.emplace_back(keepSaving, std::ref(*saver), static_cast<std::uint16_t>(std::stoi(port)),
                             std::cref(session), std::cref(over), std::ref(failures));

    // Every client has saves acknowledged before the copy starts; the server's log is read meanwhile (a
    // server whose log nobody reads stops at a full pipe), each save it logs waking the wait.
    const auto everyClientSaved = [&](int count) {
        for (const auto& saver : savers)
            if (saver->acknowledged < count)
                return false;
        return true;
    };
    // One limit for both waits, the one before the copy and the one after it.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    // The one-second wait lets the loop look at the counters and failures again even when no
    // matching line comes.
    while (!everyClientSaved(2) && failures == 0 && std::chrono::steady_clock::now() < deadline)
        server.waitForLine(std::regex("SetPesqSatisf"), 1s);
    ASSERT_TRUE(everyClientSaved(2)) << server.output();

    // Read before the backup process starts: every save counted here was already in the store, so
    // the copy must hold it or a later one.
    std::vector<int> acknowledgedBefore;
    for (const auto& saver : savers)
        acknowledgedBefore.push_back(saver->acknowledged);
    ServerProcess backup({ "--backup", copy.string(), "--db", "sqlite:" + store.string() });
    // Signal 0 delivers nothing, so the backup runs to its own end and the exit status is its own.
    const int status = backup.stop(0);
    // Saving goes on after the copy, too.
    std::vector<int> acknowledgedAfterCopy;
    for (const auto& saver : savers)
        acknowledgedAfterCopy.push_back(saver->acknowledged);
    while (failures == 0 && std::chrono::steady_clock::now() < deadline &&
           savers.front()->acknowledged <= acknowledgedAfterCopy.front())
        server.waitForLine(std::regex("SetPesqSatisf"), 1s);
    // Set before the server is stopped, since clients ignore the errors of a vanishing server only
    // once this is true.
    over = true;
    EXPECT_EQ(server.stop(SIGTERM), 0);
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(failures.load(), 0);

    // Asserted only now that the clients are joined: a fatal assertion returns from the test, and
    // destroying a running std::thread would end the program.
    ASSERT_EQ(status, 0) << backup.output();
    EXPECT_THAT(backup.output(), HasSubstr("cópia de " + store.string() + " gravada em " + copy.string()));
    EXPECT_THAT(backup.output(), HasSubstr("400 orçamentos"));
    EXPECT_THAT(backup.output(), HasSubstr("esquema na versão"));
    // The mode must be exactly 0600; read access for the group alone would fail this.
    EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Nothing but the copy is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(copy.parent_path()),
                            std::filesystem::directory_iterator()),
              1);

    // Opened only after the files were counted, because a connection to a database in
    // write-ahead-log mode can add files beside it.
    SqliteConnection copied(copy.string(), SqliteConnection::Settings {});
    EXPECT_EQ(firstColumn(copied, "PRAGMA integrity_check", {}), "ok");
    for (std::size_t k = 0; k < savers.size(); ++k) {
        const auto& saver = *savers[k];
        const std::string observation = firstColumn(copied,
                                                    "SELECT TXRESPINSAUD FROM RESPINSAUD WHERE CDFILIAL = $1 "
                                                    "AND NRORCAEVENTO = $2 AND CDINSPECAO = $3",
                                                    { saver.branch, saver.quote, saver.indicator });
        // A missing row gives an empty text, which stops here before stoi could throw on it.
        ASSERT_THAT(observation, ::testing::StartsWith("gravação ")) << saver.quote;
        // The number follows the last space: "gravação 12" gives 12, which passes when 12 or fewer
        // saves were acknowledged before the copy.
        EXPECT_GE(std::stoi(observation.substr(observation.rfind(' ') + 1)), acknowledgedBefore[k])
            << saver.quote << ": a save acknowledged before the copy started is missing from it";
        // A client has at most one save under way, which may be stored but not yet counted: with
        // 12 acknowledged after the copy, 13 is still right and 14 is not.
        EXPECT_LE(std::stoi(observation.substr(observation.rfind(' ') + 1)), acknowledgedAfterCopy[k] + 1)
            << saver.quote;
    }
}

TEST(BackupTest, FailedCopyLeavesTheTargetAsItWas) {
    const TemporaryFolder folder;
    const auto target = folder.path() / "copia.db";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the backup starts.
    std::ofstream(target) << "a cópia de ontem";
    // The source does not exist, so the backup fails on opening it.
    ServerProcess backup(
        { "--backup", target.string(), "--db", "sqlite:" + (folder.path() / "nenhum.db").string() });
    EXPECT_EQ(backup.stop(0), 1);
    EXPECT_THAT(backup.output(), HasSubstr("Não foi possível abrir o banco SQLite"));
    std::ifstream in(target);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "a cópia de ontem");
    // Only the old target may remain: neither a temporary copy nor an empty database created by
    // opening the missing source.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(BackupTest, PostgresDumpRestoredIntoANewDatabaseIsServed) {
    const TemporaryFolder folder;
    TestStore source(TestStore::Kind::Postgres, 1, TestStore::Schema::None);
    // With --init-only the program ends after filling the store, so nothing writes to the source
    // while it is dumped and compared.
    ServerProcess setUp({ "--db", source.location(), "--init-demo", "--init-only", "--demo-size", "60",
                          "--host-settings", (folder.path() / "host.conf").string() });
    ASSERT_EQ(setUp.stop(0), 0) << setUp.output();

    const std::string programs = PostgresCluster::programFolder();
    const std::string dump = (folder.path() / "pesquisa.dump").string();
    runProgram({ programs + "/pg_dump", "--format=custom", "--no-owner", "--no-privileges", "--file", dump,
                 "--dbname", source.location() });
    // Starts without tables because pg_restore creates them; with --exit-on-error, one that
    // already existed would fail the restore.
    TestStore restored(TestStore::Kind::Postgres, 1, TestStore::Schema::None);
    runProgram({ programs + "/pg_restore", "--no-owner", "--no-privileges", "--exit-on-error", "--dbname",
                 restored.location(), dump });
    const TableRows rows = everyRow(*openConnection(source.location()), SqlDialect::Postgres);
    EXPECT_EQ(everyRow(*openConnection(restored.location()), SqlDialect::Postgres), rows);

    // Runs without --init-demo, so it serves just what the restore brought. The session below uses
    // the credentials made for the source, so logging in depends on the restored operators.
    ServerProcess server({ "--db", restored.location(), "--listen", "127.0.0.1:0", "--threads", "2" });
    const std::string port = server.waitForLine(serving);
    ASSERT_FALSE(port.empty()) << server.output();
    const Session session = sessionOf(folder.path() / "host.conf");
    rpc::Client client;
    client.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
    client.startSession(RdmPesqSatisf::objectName, session.operatorCode, session.secret);
    // A row is one text with its columns parted by "|", the branch code first: "01|Centro" would
    // give "01".
    const std::string branch = rows.at("FILIAL").front().substr(0, rows.at("FILIAL").front().find('|'));
    const rpc::Variant result =
        client.call("GetOrca", { branch, rpc::DateTime { 0 }, rpc::DateTime { 0 }, "T", "", "", "T", "", "T",
                                 "", "T", "", "T", "124", "" });
    ASSERT_TRUE(result.toArray().at(0).toBool()) << result.toArray().at(1).toText();
    // The quotes' packet is the first element of the answer's value.
    const data::Packet quotes = data::Packet::decode(result.toArray().at(2).toArray().at(0).toPacket().bytes);
    // The bar in the prefix keeps branch "1" from also counting the quotes of branch "10".
    std::size_t expected = 0;
    for (const auto& quote : rows.at("ORCAEVENTO"))
        expected += quote.starts_with(branch + "|") ? 1 : 0;
    // Without this, an empty answer for a branch with no quotes would pass as equal.
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(quotes.rowCount(), expected);
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

} // namespace
} // namespace pqv::appserver::testing
