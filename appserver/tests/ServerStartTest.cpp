/*
 * Checks how server programs behave when they meet on one store: who sets it up, who waits, for
 * how long, and what ends up in the settings files. The test process takes part itself, holding
 * the store's set-up lock through lockSetup to play another server, while real ServerProcess
 * children run against the same location. Order matters in these tests: the lock is taken before a
 * child starts, and released only after the child has said that it is waiting and the store is in
 * the state it should find. Outcomes are read from exit statuses, log lines, the store and
 * HostSettingsFile.
 */
#include "appserver/auth/SessionSecret.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/DemoSetup.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/tests/support/ServerProcess.h"
#include "appserver/tests/support/ServiceTest.h"

#include "rpc/Client.h"
#include "rpc/DateTime.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <regex>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;

// Several servers started at the same moment on one store, as a service manager or a cluster start does.
class ServerStartTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    // mkdtemp writes the name it chose over the X's, so the pattern must be a writable array and
    // not a string literal. Each test gets a folder of its own, and settings files of tests
    // running at the same time do not mix.
    void SetUp() override {
        char pattern[] = "/tmp/pqv-start-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Counts matches that do not overlap, since the search goes on behind each one: "aa" is found
    // twice in "aaaa". The part must not be empty, or the search would stay at the same place
    // forever.
    static int count(const std::string& text, const std::string& part) {
        int found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++found;
        return found;
    }

    // True when the settings file holds a secret that the store accepts for its operator.
    static bool holdsValidSecret(Store& store, const std::filesystem::path& path) {
        const HostSettingsFile settings(path);
        const auto op = store.findOperator(settings.value(HostSettingsFile::operatorName).value_or(""));
        const auto secret = settings.value(HostSettingsFile::secretName);
        // Both optionals are tested before they are read, so an unknown operator or a missing
        // secret gives false. The store has only a hash of the secret, which is why the two are
        // not compared as text.
        return op && secret && SessionSecret::matches(*secret, op->secretHash);
    }

    std::filesystem::path m_folder;
};

TEST_P(ServerStartTest, FourSetUpsAtOnceLoadTheDemoOnceAndAllEndWell) {
    // From no schema the four also compete to create the tables; from an empty schema, only to
    // load the data and issue the secret.
    for (const auto schema : { TestStore::Schema::None, TestStore::Schema::Created }) {
        TestStore store(GetParam(), 1, schema);
        const auto settingsPath = m_folder / "host.conf";
        // The file left by the first round holds a secret for that round's store, so the second
        // round starts without it.
        std::filesystem::remove(settingsPath);
        std::vector<std::unique_ptr<ServerProcess>> servers;
        // All four are started before any is waited for; waiting inside this loop would run them
        // one after another.
        for (int i = 0; i < 4; ++i)
            servers.push_back(std::make_unique<ServerProcess>(
                std::vector<std::string> { "--db", store.location(), "--init-demo", "--demo-size", "300",
                                           "--host-settings", settingsPath.string(), "--init-only" }));
        // Which of the four does the work is not fixed, so the outputs are joined and counted: one
        // load and three that find the data there.
        std::string outputs;
        for (auto& server : servers) {
            EXPECT_EQ(server->stop(0), 0) << server->output();
            outputs += server->output();
        }
        EXPECT_EQ(count(outputs, "300 orçamentos"), 1) << outputs;
        EXPECT_EQ(count(outputs, "já tem dados"), 3) << outputs;
        // The one secret issued is the one the file holds: the others found it valid and kept it.
        EXPECT_EQ(count(outputs, "segredo da sessão do operador SUPERVISOR gravado"), 1) << outputs;
        // Two loads would show here as 600 even if the log lines were right.
        EXPECT_EQ(store.store().quoteCount(), 300);
        EXPECT_TRUE(holdsValidSecret(store.store(), settingsPath));
    }
}

TEST_P(ServerStartTest, AServerWithoutSetUpWaitsForTheOneSettingTheStoreUp) {
    TestStore store(GetParam(), 2);
    // A wait of zero takes the lock now or fails: nobody else should hold it on a new store.
    auto lock = store.store().lockSetup(SetupAccess::Exclusive, std::chrono::milliseconds(0));
    ASSERT_NE(lock, nullptr);
    ServerProcess server({ "--db", store.location(), "--listen", "127.0.0.1:0", "--threads", "2" });
    // Only after this line is it certain that the server met the lock and is waiting. Setting up
    // earlier could finish before the server looked, and the test would pass without any waiting.
    ASSERT_FALSE(server.waitForLine(std::regex("está sendo preparado por outro servidor")).empty())
        << server.output();

    const auto settingsPath = m_folder / "host.conf";
    DemoSetup::Options options;
    options.quoteCount = 40;
    options.hostSettings = settingsPath;
    // The set-up runs in this process with the lock still held, so the server cannot see a
    // half-filled store.
    DemoSetup::run(store.store(), options);
    // Releasing the lock is what lets the server go on, so it comes after the data and the
    // settings file are complete.
    lock.reset();

    const std::string port =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
    ASSERT_FALSE(port.empty()) << server.output();
    // Read from the file that the set-up in this process wrote; the server was not given its path.
    // The session starts only if the server checks the secret against the shared store.
    const HostSettingsFile settings(settingsPath);
    rpc::Client client;
    client.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
    client.startSession(RdmPesqSatisf::objectName, settings.value(HostSettingsFile::operatorName).value(),
                        settings.value(HostSettingsFile::secretName).value());
    const rpc::Variant result =
        client.call("GetOrca", { "0001", rpc::DateTime { 0 }, rpc::DateTime { 0 }, "T", "", "", "T", "", "T",
                                 "", "T", "", "T", "124", "" });
    ASSERT_TRUE(result.toArray().at(0).toBool()) << result.toArray().at(1).toText();
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

TEST_P(ServerStartTest, AServerGivesUpWaitingAfterTheSetupWaitSayingWhy) {
    TestStore store(GetParam(), 1);
    // Held until the end of the test, so both programs below meet the same shared lock.
    const auto lock = store.store().lockSetup(SetupAccess::Shared, std::chrono::milliseconds(0));
    ASSERT_NE(lock, nullptr);
    // A shared holder (a server checking the store) does not hold up another one...
    ServerProcess reader({ "--db", store.location(), "--listen", "127.0.0.1:0", "--setup-wait", "1" });
    EXPECT_FALSE(reader.waitForLine(std::regex("servindo")).empty()) << reader.output();
    EXPECT_EQ(reader.stop(SIGTERM), 0);
    // ...but keeps a set-up waiting, and the set-up gives up after its wait.
    ServerProcess setUp({ "--db", store.location(), "--init-demo", "--init-only", "--setup-wait", "1" });
    // The set-up needs the lock for itself alone, which the shared holder prevents, so after one
    // second it ends with status 1.
    EXPECT_EQ(setUp.stop(0), 1);
    EXPECT_THAT(setUp.output(),
                HasSubstr("continua sendo preparado por outro servidor depois de 1 s de espera "
                          "(--setup-wait)."));
    // Giving up must come before any loading: the store is as empty as at the start.
    EXPECT_TRUE(store.store().empty());
}

// A server without --init-demo on a store that has no schema, or that another one is setting up: it waits for
// the set-up at most --setup-wait seconds, then serves the store or ends saying what is missing.
TEST_P(ServerStartTest, AServerWithoutSetUpServesOnlyAReadyStoreAndWaitsForASetUpAtMostItsSetupWait) {
    enum class Holder {
        None,          // nobody holds the set-up lock
        CreatesSchema, // a set-up that creates the schema and gives the lock back while the server waits
        LeavesItEmpty, // a set-up that gives the lock back having created nothing (it failed)
        KeepsIt,       // a set-up that holds the lock beyond the server's wait
    };
    struct Case {
        const char* name;
        Holder holder;
        int setupWait;
        bool serves;
    };
    // A wait of 120 s is only a generous limit for cases that end much sooner. The last case has
    // to sit out its whole wait, so it gets 2 s.
    const Case cases[] = {
        { "empty store", Holder::None, 120, false },
        { "set up while the server waits", Holder::CreatesSchema, 120, true },
        { "set-up that created nothing", Holder::LeavesItEmpty, 120, false },
        { "set-up beyond the wait", Holder::KeepsIt, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestStore store(GetParam(), 2, TestStore::Schema::None);
        const std::string sqlitePrefix = "sqlite:";
        // rfind with position 0 matches only at the very start. A location of sqlite:/tmp/x.db
        // becomes "SQLite /tmp/x.db" in the messages, while any other location is shown as just
        // "PostgreSQL", without its address.
        const std::string where = store.location().rfind(sqlitePrefix, 0) == 0
                                      ? "SQLite " + store.location().substr(sqlitePrefix.size())
                                      : "PostgreSQL";
        std::unique_ptr<SetupLock> lock;
        if (c.holder != Holder::None) {
            // Taken before the server starts, so the server cannot find the store free first.
            lock = store.store().lockSetup(SetupAccess::Exclusive, std::chrono::milliseconds(0));
            ASSERT_NE(lock, nullptr);
        }
        // Read before the process exists, so the time measured at the end includes the server's
        // whole wait.
        const auto started = std::chrono::steady_clock::now();
        ServerProcess server({ "--db", store.location(), "--listen", "127.0.0.1:0", "--threads", "2",
                               "--setup-wait", std::to_string(c.setupWait) });
        // The pattern below has no parentheses, so the whole line comes back and is compared in
        // full.
        if (c.holder != Holder::None) {
            // The server found the lock taken and waits for it (an ending instead shows as the mismatch).
            EXPECT_EQ(server.waitForLine(std::regex("pqv31400-server: .*|o banco .*")),
                      "o banco " + where + " está sendo preparado por outro servidor; aguardando até " +
                          std::to_string(c.setupWait) + " s")
                << server.output();
            // The schema is created before the lock is given back; in the other order the server
            // could look in between and end for missing tables.
            if (c.holder == Holder::CreatesSchema)
                store.store().createSchema();
            if (c.holder != Holder::KeepsIt)
                lock.reset();
        }
        if (c.serves) {
            EXPECT_FALSE(
                server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:[0-9]+"))
                    .empty())
                << server.output();
            EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
            continue;
        }
        // The parentheses leave out the program's name, so only the message itself is compared.
        const std::string message = server.waitForLine(std::regex("pqv31400-server: (.*)"));
        EXPECT_EQ(server.stop(0), 1) << server.output();
        const auto ended = std::chrono::steady_clock::now();
        // Only now, with the server ended, does the last case let go of the lock. Where it was
        // never taken or is already released, this does nothing.
        lock.reset();
        if (c.holder == Holder::KeepsIt) {
            EXPECT_EQ(message, "O banco " + where +
                                   " continua sendo preparado por outro servidor depois de " +
                                   std::to_string(c.setupWait) + " s de espera (--setup-wait).");
            // Only the lower bound is checked, since how much longer the run takes depends on the
            // machine.
            EXPECT_GE(ended - started, std::chrono::seconds(c.setupWait));
        } else {
            // A store nobody set up and one whose set-up created nothing end with the same
            // message: having waited does not change what is missing.
            EXPECT_EQ(message,
                      "O banco " + where +
                          " não pode ser usado: faltam as tabelas FILIAL, CLIENTE, TIPOEVENTO, TIPOSERVEVEN, "
                          "ORCAEVENTO, INSPECAO, RESPINSPEC, OPERADOR, RESPINSAUD e LINKPESQ (falta criar o "
                          "esquema "
                          "com --init-demo?).");
        }
        EXPECT_THAT(server.output(), ::testing::Not(HasSubstr("servindo")));
    }
}

TEST_P(ServerStartTest, SecretFromWritesTheValidSecretIntoAnotherSettingsFileUnchanged) {
    TestStore store(GetParam(), 1);
    const auto first = m_folder / "first.conf";
    const auto second = m_folder / "second.conf";
    const auto third = m_folder / "third.conf";
    // Runs one complete set-up on the shared store with the given extra options, and returns its
    // exit status and output. The status is taken first, so the output belongs to a program that
    // has ended.
    const auto run = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> arguments { "--db", store.location(), "--init-demo", "--demo-size",
                                             "20",   "--init-only" };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        ServerProcess server(arguments);
        const int status = server.stop(0);
        return std::make_pair(status, server.output());
    };
    ASSERT_EQ(run({ "--host-settings", first.string() }).first, 0);

    const auto [copied, copyLog] =
        run({ "--host-settings", second.string(), "--secret-from", first.string() });
    ASSERT_EQ(copied, 0) << copyLog;
    EXPECT_THAT(copyLog, HasSubstr("copiado de " + first.string() + " para " + second.string()));
    EXPECT_EQ(HostSettingsFile(second).value(HostSettingsFile::secretName),
              HostSettingsFile(first).value(HostSettingsFile::secretName));
    // The first file is checked again as well: copying must not issue a new secret, which would
    // leave the source out of date.
    EXPECT_TRUE(holdsValidSecret(store.store(), first));
    EXPECT_TRUE(holdsValidSecret(store.store(), second));

    // A source without a valid secret is refused and writes nothing.
    const auto [refused, refusal] =
        run({ "--host-settings", third.string(), "--secret-from", third.string() });
    // The third file is source and target at once and does not exist yet, so there is no secret to
    // copy. The run has to fail without creating the file.
    EXPECT_EQ(refused, 1);
    EXPECT_THAT(refusal, HasSubstr("não tem um segredo válido do operador SUPERVISOR neste banco; nada foi "
                                   "gravado em " +
                                   third.string()));
    EXPECT_FALSE(std::filesystem::exists(third));

    // Without it, a settings file of its own gets a new secret, and the old one stops working.
    ASSERT_EQ(run({ "--host-settings", third.string() }).first, 0);
    EXPECT_TRUE(holdsValidSecret(store.store(), third));
    // The new secret replaced the operator's hash in the store, so the unchanged secret in the
    // first file no longer matches it. This is what --secret-from avoids when several hosts share
    // a store.
    EXPECT_FALSE(holdsValidSecret(store.store(), first));
}

TEST_P(ServerStartTest, TheDemoSetUpWritesItsAddressIntoASettingsFileThatNamesNoServer) {
    TestStore store(GetParam(), 1);
    const auto fresh = m_folder / "fresh.conf";
    const auto named = m_folder / "named.conf";
    const auto chosen = m_folder / "chosen.conf";
    {
        // The run ends after the set-up, and no client connects to port 4321; the number only has
        // to reach the file.
        ServerProcess server({ "--db", store.location(), "--init-demo", "--demo-size", "20", "--init-only",
                               "--listen", "127.0.0.1:4321", "--host-settings", fresh.string() });
        ASSERT_EQ(server.stop(0), 0) << server.output();
    }
    EXPECT_EQ(HostSettingsFile(fresh).value(HostSettingsFile::serverHostName), "127.0.0.1");
    EXPECT_EQ(HostSettingsFile(fresh).value(HostSettingsFile::serverPortName), "4321");

    // A file that names its server keeps it.
    HostSettingsFile own(named);
    own.set(HostSettingsFile::serverHostName, "servidor.interno");
    own.set(HostSettingsFile::serverPortName, "31400");
    // Saved before the server starts, so that the program finds a file which already names its
    // server.
    own.save();
    {
        // The same --listen as before, on a store that already has its data: only the file
        // differs, so only its own names can explain the different result.
        ServerProcess server({ "--db", store.location(), "--init-demo", "--init-only", "--listen",
                               "127.0.0.1:4321", "--host-settings", named.string() });
        ASSERT_EQ(server.stop(0), 0) << server.output();
    }
    EXPECT_EQ(HostSettingsFile(named).value(HostSettingsFile::serverHostName), "servidor.interno");
    EXPECT_EQ(HostSettingsFile(named).value(HostSettingsFile::serverPortName), "31400");

    // A free port chosen at start is the one written.
    ServerProcess server({ "--db", store.location(), "--init-demo", "--listen", "127.0.0.1:0", "--threads",
                           "2", "--host-settings", chosen.string() });
    const std::string port = server.waitForLine(std::regex("servindo .* em 127\\.0\\.0\\.1:([0-9]+)"));
    ASSERT_FALSE(port.empty()) << server.output();
    // The file is read after the "servindo" line, because with port 0 there is no real port to
    // write until the server listens. A 0 in the file would be of no use to a host.
    EXPECT_EQ(HostSettingsFile(chosen).value(HostSettingsFile::serverPortName), port);
    EXPECT_EQ(server.stop(), 0) << server.output();
}

// Runs the tests above once for each kind of store, which they receive through GetParam().
PQV_INSTANTIATE_FOR_EVERY_STORE(ServerStartTest);

} // namespace
} // namespace pqv::appserver::testing
