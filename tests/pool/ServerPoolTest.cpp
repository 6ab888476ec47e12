// Three servers on one PostgreSQL database behind HAProxy, with the pool configuration the project ships
// (TLS passed through to the servers, the PROXY protocol header naming the host):
// the host drives the survey screen through the balancer while the servers it uses are killed, between two
// actions and in the middle of a save, and new sessions find the server that is left; a server stopped
// with SIGTERM finishes its call and gets no new session; a server whose database is gone is taken out by
// the health check (GET /health) though its port still accepts connections.
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/tests/support/HaproxyProcess.h"
#include "appserver/tests/support/ServerProcess.h"
#include "appserver/tests/support/TestStore.h"

#include "framework/TNetConnection.h"
#include "host/DemoSetup.h"
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/ScriptMode.h"
#include "rpc/Client.h"
#include "rpc/detail/Asio.h"
#include "rpc/tests/TestCertificates.h"
#include "toolkit/ui/ScenarioRunner.h"
#include "toolkit/ui/ScenarioScript.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace pqv::pool::test {
namespace {

namespace fs = std::filesystem;
using appserver::HostSettingsFile;
using appserver::testing::HaproxyProcess;
using appserver::testing::ServerProcess;
using appserver::testing::TestStore;
using Clock = std::chrono::steady_clock;

// The shipped configuration's health check: every 2 s, out after two failures.
constexpr auto checkInterval = std::chrono::seconds(2);
constexpr int checkFailures = 2;

std::string fileText(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The store with the demo data, three servers on it, the balancer in front, and the host's settings file
// that names the balancer.
class ServerPool : public ::testing::Test {
protected:
    ServerPool() {
        char pattern[] = "/tmp/pqv-pool-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot make a folder for the test");
        folder = pattern;
        settingsFile = folder / "pqv-host.conf";
        {
            ServerProcess setUp({ "--db", store.location(), "--init-demo", "--demo-size", "100",
                                  "--init-only", "--host-settings", settingsFile.string() });
            EXPECT_EQ(setUp.stop(0), 0) << setUp.output();
        }
        host::initDemo(settingsFile, {});
        for (int i = 0; i < 3; ++i)
            startServer(store.location());
        startBalancer(ports, healthPorts);
    }
    ~ServerPool() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A server of the pool on the database, as the pool runs: TLS passed through the balancer, whose PROXY
    // protocol header names the host, and /health alone (--health-listen) on a port of its own for the
    // health check.
    void startServer(const std::string& database) {
        servers.push_back(std::make_unique<ServerProcess>(std::vector<std::string> {
            "--db", database, "--listen", "127.0.0.1:0", "--health-listen", "127.0.0.1:0", "--threads", "2",
            "--tls-cert", certificates.serverCertificate().string(), "--tls-key",
            certificates.serverKey().string(), "--proxy-from", "127.0.0.1" }));
        const std::string health =
            servers.back()->waitForLine(std::regex("saúde em http://127\\.0\\.0\\.1:([0-9]+)/health"));
        const std::string port =
            servers.back()->waitForLine(std::regex("servindo .* em 127\\.0\\.0\\.1:([0-9]+) com TLS"));
        if (health.empty() || port.empty())
            throw std::runtime_error("a server did not start: " + servers.back()->output());
        ports.push_back(static_cast<std::uint16_t>(std::stoi(port)));
        healthPorts.push_back(static_cast<std::uint16_t>(std::stoi(health)));
    }

    // The balancer in front of the servers of those ports; every one is UP through its HTTP check.
    void startBalancer(const std::vector<std::uint16_t>& serverPorts,
                       const std::vector<std::uint16_t>& health) {
        balancer.reset();
        balancer = std::make_unique<HaproxyProcess>(serverPorts, health);
        for (std::size_t i = 0; i < serverPorts.size(); ++i) {
            const std::string name = HaproxyProcess::serverName(i);
            EXPECT_TRUE(balancer->waitForStatus(name, "UP", std::chrono::seconds(20)));
            EXPECT_TRUE(waitForCheck(name, "L7OK", std::chrono::seconds(20)));
        }
    }

    // Waits until the server's last health check went as `check` says ("L7OK", "L7STS"); false when the
    // time runs out.
    bool waitForCheck(const std::string& server, const std::string& check,
                      std::chrono::seconds timeout) const {
        const auto deadline = Clock::now() + timeout;
        while (balancer->servers().at(server).check != check) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The one server that holds an open connection now (the host's): its index.
    std::size_t serverInUse() const {
        const auto states = balancer->servers();
        std::size_t found = ports.size();
        for (std::size_t i = 0; i < ports.size(); ++i)
            if (states.at(HaproxyProcess::serverName(i)).current > 0) {
                EXPECT_EQ(found, ports.size()) << "more than one server holds a connection";
                found = i;
            }
        if (found == ports.size())
            throw std::runtime_error("no server holds the host's connection");
        return found;
    }

    long sessionsGiven(std::size_t server) const {
        return balancer->servers().at(HaproxyProcess::serverName(server)).total;
    }
    // The connections given to every server but one (a connection refused by a server that has gone and
    // given to another counts for both).
    long sessionsGivenToAllBut(std::size_t server) const {
        long total = 0;
        for (const auto& [name, state] : balancer->servers())
            if (name != HaproxyProcess::serverName(server))
                total += state.total;
        return total;
    }

    // Kills the server with SIGKILL and waits until the balancer has passed the closing of its connections
    // on to their clients.
    void killServer(std::size_t server) {
        servers[server]->stop(SIGKILL);
        EXPECT_TRUE(balancer->waitUntilServerSideClosed(HaproxyProcess::serverName(server),
                                                        std::chrono::seconds(30)));
    }

    // A session of the operator through the balancer, and one call on it.
    void workThroughTheBalancer() const {
        const HostSettingsFile settings(settingsFile);
        rpc::Client client;
        client.setTrustedCaFile(certificates.caFile());
        client.connect("127.0.0.1", balancer->port());
        client.startSession(appserver::RdmPesqSatisf::objectName,
                            settings.value(HostSettingsFile::operatorName).value(),
                            settings.value(HostSettingsFile::secretName).value());
        const rpc::Variant result = client.call("GetResposta", { "1001" });
        ASSERT_TRUE(result.toArray().at(0).toBool()) << result.toArray().at(1).toText();
    }

    // How many answers the store records for a quote.
    long recordedAnswers(const std::string& branch, const std::string& quote) {
        pqxx::connection connection(store.location());
        pqxx::nontransaction query(connection);
        return query
            .exec_params1("SELECT count(*) FROM respinsaud WHERE cdfilial = $1 AND nrorcaevento = $2", branch,
                          quote)[0]
            .as<long>();
    }

    TestCertificates certificates;
    TestStore store { TestStore::Kind::Postgres, 2, TestStore::Schema::None };
    fs::path folder;
    fs::path settingsFile;
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<std::uint16_t> ports;
    std::vector<std::uint16_t> healthPorts;
    std::unique_ptr<HaproxyProcess> balancer;
};

// A table of the store held by the test in a lock mode, so that the calls that need it wait in their
// server; released when asked or when it goes.
class TableHold {
public:
    TableHold(const std::string& database, const std::string& table, const std::string& mode)
        : m_lock(database)
        , m_watch(database)
        , m_hold(std::make_unique<pqxx::work>(m_lock)) {
        m_hold->exec0("LOCK TABLE " + table + " IN " + mode + " MODE");
    }
    ~TableHold() { release(); }

    // Waits until a statement of the store's database waits for a lock; false when the time runs out.
    bool waitForAWaiter(std::chrono::seconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            pqxx::nontransaction query(m_watch);
            if (query
                    .exec1("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                           "datname = current_database()")[0]
                    .as<long>() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void release() {
        if (m_hold) {
            m_hold->abort();
            m_hold.reset();
        }
    }

private:
    pqxx::connection m_lock;
    pqxx::connection m_watch;
    std::unique_ptr<pqxx::work> m_hold;
};

// Kills the server the host uses once a save of the host waits in it for the database: the answers'
// table is held in share mode (reads go on, writes wait); once the save's statement waits, the server is
// killed with SIGKILL and the table let go.
class KillDuringSave {
public:
    KillDuringSave(const std::string& database, std::function<void()> kill)
        : m_hold(database, "respinsaud", "SHARE") {
        m_thread = std::thread([this, kill = std::move(kill)] {
            if (m_hold.waitForAWaiter(std::chrono::seconds(60))) {
                kill();
                killedAt = Clock::now();
            } else {
                m_failure = "no save waited for the table within 60 s";
            }
            m_hold.release();
        });
    }
    ~KillDuringSave() { join(); }
    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Read after join().
    const std::string& failure() const { return m_failure; }
    Clock::time_point killedAt;

private:
    TableHold m_hold;
    std::thread m_thread;
    std::string m_failure;
};

TEST_F(ServerPool, AServerKilledCostsItsUsersTheCallOnItsWayOnlyAndTheOthersTakeTheirNextActions) {
    const long answersBefore = recordedAnswers("0002", "2024000002");
    std::string scenario = fileText(fs::path(PQV_POOL_SCENARIOS) / "servidor-cai-durante-gravacao.scenario");
    scenario = std::regex_replace(scenario, std::regex("@PORT@"), std::to_string(balancer->port()));
    const fs::path script = folder / "servidor-cai-durante-gravacao.scenario";
    std::ofstream(script) << scenario;

    const host::HostSettings settings = host::startSettings(host::parseHostOptions(
        { "--settings", settingsFile.string(), "--server-port", std::to_string(balancer->port()),
          "--server-ca", certificates.caFile().string() }));
    std::unique_ptr<KillDuringSave> killer;
    std::vector<std::size_t> killed;
    int status = 1;
    {
        host::HostSession session(settings);
        status = host::runScript(session, script, [&](ui::ScenarioRunner& runner) {
            runner.addStep("kill-server-in-use", [&](ui::ScenarioRunner&, const ui::ScenarioLine&) {
                killed.push_back(serverInUse());
                killServer(killed.back());
            });
            runner.addStep("kill-server-during-next-save", [&](ui::ScenarioRunner&, const ui::ScenarioLine&) {
                killed.push_back(serverInUse());
                killer = std::make_unique<KillDuringSave>(
                    store.location(), [this, server = killed.back()] { killServer(server); });
            });
        });
    }
    ASSERT_NE(killer, nullptr);
    killer->join();
    EXPECT_TRUE(killer->failure().empty()) << killer->failure();
    EXPECT_EQ(status, 0);
    ASSERT_EQ(killed.size(), 2u);
    EXPECT_NE(killed[0], killed[1]);
    const Clock::time_point killedAt = killer->killedAt;
    killer.reset();

    // Both saves, each once: the one before the second kill and the one after it; the one that died is
    // not there.
    EXPECT_EQ(recordedAnswers("0002", "2024000002"), answersBefore + 2);

    // The server killed last is out of the pool within the health check's interval (two failed checks),
    // and every new session goes to the one left, before that as after.
    const std::size_t left = 3 - killed[0] - killed[1];
    const long givenBefore = sessionsGiven(left);
    for (int i = 0; i < 5; ++i)
        workThroughTheBalancer();
    EXPECT_TRUE(balancer->waitForStatus(HaproxyProcess::serverName(killed[1]), "DOWN",
                                        checkInterval * (checkFailures + 1)));
    EXPECT_LE(Clock::now() - killedAt, checkInterval * (checkFailures + 1));
    for (int i = 0; i < 5; ++i)
        workThroughTheBalancer();
    EXPECT_EQ(sessionsGiven(left), givenBefore + 10);
}

TEST_F(ServerPool, AServerStoppedWithSigtermAnswersItsCallTellsItsClientsAndGetsNoNewOneBeforeItGoes) {
    // A call of the host waits in its server for the answers' table (held even against reads).
    TableHold hold(store.location(), "respinsaud", "ACCESS EXCLUSIVE");
    const HostSettingsFile settings(settingsFile);
    framework::TNetConnection host;
    host.setServerName(appserver::RdmPesqSatisf::objectName);
    host.setThrowException(false);
    host.setHost("127.0.0.1");
    host.setPort(balancer->port());
    host.setTrustedCaFile(certificates.caFile().string());
    host.setOperatorCode(settings.value(HostSettingsFile::operatorName).value());
    host.setSecret(settings.value(HostSettingsFile::secretName).value());
    host.connect();
    const std::size_t stopped = serverInUse();
    std::promise<rpc::Variant> answered;
    std::thread call([&] {
        try {
            answered.set_value(host.appServer().call("GetPesqSatisf", { "0002", "2024000002" }));
        } catch (...) {
            answered.set_exception(std::current_exception());
        }
    });
    ASSERT_TRUE(hold.waitForAWaiter(std::chrono::seconds(60)));

    ::kill(servers[stopped]->pid(), SIGTERM);
    const auto stoppedAt = Clock::now();
    // While the server finishes its call, the balancer takes it out within the health check's interval and
    // gives every new session to the other one.
    EXPECT_TRUE(balancer->waitForStatus(HaproxyProcess::serverName(stopped), "DOWN",
                                        checkInterval * (checkFailures + 1)));
    EXPECT_LE(Clock::now() - stoppedAt, checkInterval * (checkFailures + 1));
    const long givenToStopped = sessionsGiven(stopped), givenToOthers = sessionsGivenToAllBut(stopped);
    for (int i = 0; i < 5; ++i)
        workThroughTheBalancer();
    EXPECT_EQ(sessionsGivenToAllBut(stopped), givenToOthers + 5);
    EXPECT_EQ(sessionsGiven(stopped), givenToStopped);
    EXPECT_EQ(::waitpid(servers[stopped]->pid(), nullptr, WNOHANG), 0) << "the server went before its call";

    // The call in progress is answered; the server then tells the connection it is stopping, and the
    // host's next call goes, on a new connection, to the other server.
    hold.release();
    call.join();
    const rpc::Variant sheet = answered.get_future().get();
    EXPECT_TRUE(sheet.toArray().at(0).toBool()) << sheet.toArray().at(1).toText();
    EXPECT_EQ(servers[stopped]->stop(0), 0) << servers[stopped]->output();
    const rpc::Variant answers = host.appServer().call("GetResposta", { "1001" });
    EXPECT_TRUE(answers.toArray().at(0).toBool()) << answers.toArray().at(1).toText();
    EXPECT_EQ(sessionsGivenToAllBut(stopped), givenToOthers + 6);
    EXPECT_EQ(sessionsGiven(stopped), givenToStopped);
}

// Turns a database of the test's PostgreSQL away from its servers (ALLOW_CONNECTIONS false and their
// connections ended) and lets them back in, from a connection to another database of the same cluster.
void setDatabaseReachable(const std::string& other, const std::string& name, bool reachable) {
    pqxx::connection connection(other);
    pqxx::nontransaction statements(connection);
    statements.exec0("ALTER DATABASE " + statements.quote_name(name) + " ALLOW_CONNECTIONS " +
                     (reachable ? "true" : "false"));
    if (!reachable)
        statements.exec_params("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1",
                               name);
}

TEST_F(ServerPool, AServerWhoseDatabaseIsGoneIsTakenOutThoughItsPortStillAcceptsConnections) {
    // A server of its own database, in the pool beside one of the others.
    TestStore lost { TestStore::Kind::Postgres, 2 };
    startServer(lost.location());
    startBalancer({ ports[0], ports[3] }, { healthPorts[0], healthPorts[3] });
    const std::string sound = HaproxyProcess::serverName(0), cut = HaproxyProcess::serverName(1);
    const std::string lostName = pqxx::connection(lost.location()).dbname();

    setDatabaseReachable(store.location(), lostName, false);
    // /health answers 503 from the next check on: out after two of them.
    EXPECT_TRUE(balancer->waitForStatus(cut, "DOWN", checkInterval * (checkFailures + 1)));
    EXPECT_EQ(balancer->servers().at(cut).check, "L7STS");
    EXPECT_EQ(balancer->servers().at(sound).status, "UP");
    // A TCP check would have kept it: its port still takes connections.
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    asio::error_code refused;
    socket.connect({ asio::ip::make_address("127.0.0.1"), ports[3] }, refused);
    EXPECT_FALSE(refused) << refused.message();
    socket.close();
    const long givenToCut = sessionsGiven(1), givenToSound = sessionsGiven(0);
    for (int i = 0; i < 5; ++i)
        workThroughTheBalancer();
    EXPECT_EQ(sessionsGiven(0), givenToSound + 5);
    EXPECT_EQ(sessionsGiven(1), givenToCut);

    // Its database back, it is back after two good checks.
    setDatabaseReachable(store.location(), lostName, true);
    EXPECT_TRUE(balancer->waitForStatus(cut, "UP", std::chrono::seconds(60)));
    EXPECT_EQ(balancer->servers().at(cut).check, "L7OK");
}

} // namespace
} // namespace pqv::pool::test
