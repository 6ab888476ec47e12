// The server's /metrics and /health (--metrics-listen) and its /health alone (--health-listen), read over
// HTTP as a monitoring system and a load balancer read them.
#include "appserver/metrics/Beast.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/store/SqliteConnection.h"
#include "appserver/store/StoreLocation.h"
#include "appserver/tests/support/PostgresCluster.h"
#include "appserver/tests/support/RunProgram.h"
#include "appserver/tests/support/ServerProcess.h"
#include "appserver/tests/support/TestStore.h"

#include "rpc/Client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;
namespace http = boost::beast::http;

struct HttpAnswer {
    unsigned status { 0 };
    std::string body;
};

// Makes one blocking GET over a connection of its own, closed when the function returns. The Beast
// calls used here report a failed connect, write or read by throwing, so a server that is gone
// ends the test with an exception, while a status such as 404 or 503 comes back as a normal
// answer.
HttpAnswer httpGet(std::uint16_t port, const std::string& target) {
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.expires_after(30s);
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    // Beast writes the HTTP version as a number, 11 for HTTP/1.1, and that version requires the
    // Host header set next.
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return { static_cast<unsigned>(response.result_int()), response.body() };
}

// The value of one sample line of the text ("NAME{LABELS} VALUE"), or -1 when it has none.
double sample(const std::string& metrics, const std::string& series) {
    // The line break before and the space after the name make the match a whole series at the
    // start of a line: "pqv_open_sessions" inside a "# HELP" or "# TYPE" line does not count. The
    // labels must be written in the order the server writes them.
    const auto at = metrics.find("\n" + series + " ");
    if (at == std::string::npos)
        return -1;
    // Skips the line break, the series and the space. For "pqv_open_sessions", 17 characters long,
    // the number starts at at + 19; stod stops by itself at the end of the line. Since a missing
    // series gives -1, a test that expects 0 also checks that the series is there.
    return std::stod(metrics.substr(at + series.size() + 2));
}

// What promtool from Debian's prometheus package says of the text: nothing, or its complaints.
void expectPromtoolAccepts(const std::string& metrics) {
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/pqv-metrics-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/metrics.txt";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before promtool reads it.
    std::ofstream(file) << metrics;
    // The shell is there for the redirection, as promtool reads the metrics from its standard
    // input. A failure prints the whole text next to the complaint.
    EXPECT_NO_THROW(runProgram({ "/bin/sh", "-c", "promtool check metrics < " + file })) << metrics;
    std::filesystem::remove_all(pattern);
}

// Runs a server on a given store with the metrics listener on, and keeps what a test needs to talk
// to it: both ports, and the operator and secret found in its host settings file. The constructor
// returns only after both listeners have been announced, so a test can connect at once.
class ServedWithMetrics {
public:
    explicit ServedWithMetrics(const std::string& location, const std::vector<std::string>& more = {})
        : m_folder(makeFolder())
        , m_server(arguments(location, m_folder, more)) {
        // Both listeners are asked for port 0, so the system picks the ports and the server's
        // output is where the test learns them; the parentheses of the pattern hold the number.
        const std::string metrics =
            m_server.waitForLine(std::regex("métricas em http://127\\.0\\.0\\.1:([0-9]+)/metrics"));
        const std::string port =
            m_server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
        // An exception and not an assertion, because an ASSERT cannot be used in a constructor. It
        // carries the server's output, which would otherwise be lost with the object.
        if (metrics.empty() || port.empty())
            throw std::runtime_error("the server did not start:\n" + m_server.output());
        m_metricsPort = static_cast<std::uint16_t>(std::stoi(metrics));
        m_port = static_cast<std::uint16_t>(std::stoi(port));
        // The folder was empty when it was made, so host.conf can be read only once the server is
        // up. A value that is missing becomes an empty string here and shows later, as a session
        // that does not start.
        const HostSettingsFile settings(m_folder / "host.conf");
        m_operator = settings.value(HostSettingsFile::operatorName).value_or("");
        m_secret = settings.value(HostSettingsFile::secretName).value_or("");
    }
    ~ServedWithMetrics() { std::filesystem::remove_all(m_folder); }

    // An empty argument stands for the server's own secret, so this helper cannot try a session
    // with an empty one. A refused session throws, and the half-made client is released on the way
    // out.
    std::unique_ptr<rpc::Client> connect(const std::string& secret = {}) {
        auto client = std::make_unique<rpc::Client>();
        client->connect("127.0.0.1", m_port);
        client->startSession(RdmPesqSatisf::objectName, m_operator, secret.empty() ? m_secret : secret);
        return client;
    }
    // EXPECT and not ASSERT, as the function returns a value: with another status the test is
    // marked as failed but still gets the body.
    std::string metrics() {
        const HttpAnswer answer = httpGet(m_metricsPort, "/metrics");
        EXPECT_EQ(answer.status, 200u);
        return answer.body;
    }
    std::uint16_t metricsPort() const { return m_metricsPort; }
    std::uint16_t port() const { return m_port; }
    ServerProcess& process() { return m_server; }

private:
    // Static because it runs in the initializer list, before m_server exists. The options of the
    // test go last, after the common ones.
    static std::vector<std::string> arguments(const std::string& location,
                                              const std::filesystem::path& folder,
                                              const std::vector<std::string>& more) {
        std::vector<std::string> all { "--db",
                                       location,
                                       "--listen",
                                       "127.0.0.1:0",
                                       "--metrics-listen",
                                       "127.0.0.1:0",
                                       "--init-demo",
                                       "--demo-size",
                                       "30",
                                       "--host-settings",
                                       (folder / "host.conf").string(),
                                       "--threads",
                                       "2" };
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    static std::filesystem::path makeFolder() {
        char pattern[] = "/tmp/pqv-metrics-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        return pattern;
    }

    // Must stay declared before m_server: members are initialized in the order of their
    // declaration, and the server's arguments name a file inside this folder.
    std::filesystem::path m_folder;
    ServerProcess m_server;
    std::uint16_t m_port { 0 };
    std::uint16_t m_metricsPort { 0 };
    std::string m_operator;
    std::string m_secret;
};

TEST(MetricsTest, PromtoolAcceptsTheMetricsAndTheCountersMoveWithTheCalls) {
    // The store is handed over without a schema; the tables and surveys used below come from the
    // server's own --init-demo.
    TestStore store(TestStore::Kind::Sqlite, 1, TestStore::Schema::None);
    ServedWithMetrics served(store.location());
    const std::string before = served.metrics();
    expectPromtoolAccepts(before);
    const std::string ok = "pqv_calls_total{method=\"GetResposta\",outcome=\"ok\"}";
    // Expects 0 and not -1: the series is published before the first call of its method.
    EXPECT_EQ(sample(before, ok), 0);
    EXPECT_EQ(sample(before, "pqv_open_sessions"), 0);

    {
        auto client = served.connect();
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(client->call("GetResposta", { "1001" }).toArray().at(0).toBool());
        // The name the client sent does not become a label: this call is counted below under the
        // method "desconhecido", with the outcome "falha".
        EXPECT_THROW(client->call("MetodoQueNaoExiste", {}), std::runtime_error);
        // Read while the client is still in scope, as the gauge of open sessions must show 1.
        const std::string during = served.metrics();
        EXPECT_EQ(sample(during, ok), 3);
        EXPECT_EQ(sample(during, "pqv_call_duration_seconds_count{method=\"GetResposta\"}"), 3);
        // Histogram buckets are cumulative, so the +Inf one holds every observation and must equal
        // the count, 3.
        EXPECT_EQ(sample(during, "pqv_call_duration_seconds_bucket{method=\"GetResposta\",le=\"+Inf\"}"), 3);
        EXPECT_GT(sample(during, "pqv_call_duration_seconds_sum{method=\"GetResposta\"}"), 0);
        EXPECT_EQ(sample(during, "pqv_answer_size_bytes_count{method=\"GetResposta\"}"), 3);
        EXPECT_GT(sample(during, "pqv_answer_size_bytes_sum{method=\"GetResposta\"}"), 30);
        EXPECT_EQ(sample(during, "pqv_calls_total{method=\"desconhecido\",outcome=\"falha\"}"), 1);
        EXPECT_EQ(sample(during, "pqv_open_sessions"), 1);
        EXPECT_GE(sample(during, "pqv_open_connections"), 1);
        expectPromtoolAccepts(during);
    }
    EXPECT_THROW(served.connect("segredo errado"), std::runtime_error);
    EXPECT_EQ(sample(served.metrics(), "pqv_refused_sessions_total"), 1);

    // A closed survey reopened: one write, through one group commit; reopened again: refused by the rules.
    std::vector<std::string> closed;
    {
        // Reads the server's SQLite file through a second connection, which the block closes
        // before the server is asked to write.
        SqliteConnection connection(StoreLocation::parse(store.location()).target(),
                                    SqliteConnection::Settings {});
        connection.query(
            "SELECT CDFILIAL, NRORCAEVENTO, NRSEQORCAEVE FROM ORCAEVENTO WHERE IDSTATUSAUDI = '2'"
            " ORDER BY NRORCAEVENTO LIMIT 1",
            {}, [&](const SqlRow& row) {
                closed = { row.string(0), row.string(1), row.string(2) };
            });
    }
    // Stops the test when the demo data has no closed survey; the lines below would index an empty
    // vector.
    ASSERT_EQ(closed.size(), 3u);
    {
        auto client = served.connect();
        // The same call twice: "1" reopens the closed survey, and the second time there is nothing
        // to reopen. A refusal by the rules is an answer whose first element is false, not an
        // exception, and is counted as "recusado".
        EXPECT_TRUE(
            client->call("SetFecharPesq", { "1", closed[0], closed[1], closed[2] }).toArray().at(0).toBool());
        EXPECT_FALSE(
            client->call("SetFecharPesq", { "1", closed[0], closed[1], closed[2] }).toArray().at(0).toBool());
    }
    const std::string after = served.metrics();
    EXPECT_EQ(sample(after, ok), 3);
    EXPECT_EQ(sample(after, "pqv_calls_total{method=\"SetFecharPesq\",outcome=\"ok\"}"), 1);
    EXPECT_EQ(sample(after, "pqv_calls_total{method=\"SetFecharPesq\",outcome=\"recusado\"}"), 1);
    EXPECT_GE(sample(after, "pqv_group_commit_calls_count"), 1);
    EXPECT_GE(sample(after, "pqv_group_commit_calls_sum"), 1);
    // Neither the refused reopening nor the unknown method is a failure of the store, so this
    // counter stays at 0.
    EXPECT_EQ(sample(after, "pqv_store_errors_total"), 0);
    expectPromtoolAccepts(after);

    const HttpAnswer health = httpGet(served.metricsPort(), "/health");
    EXPECT_EQ(health.status, 200u);
    EXPECT_EQ(httpGet(served.metricsPort(), "/outra").status, 404u);
    EXPECT_EQ(served.process().stop(SIGTERM), 0);
}

TEST(MetricsTest, ConnectionsRefusedAtTheCapAreCounted) {
    TestStore store(TestStore::Kind::Sqlite, 1, TestStore::Schema::None);
    ServedWithMetrics served(store.location(), { "--max-connections", "2" });
    // Both clients must live until the last reading, as they hold the two places the cap allows.
    auto first = served.connect();
    auto second = served.connect();
    EXPECT_EQ(sample(served.metrics(), "pqv_refused_connections_total"), 0);
    rpc::Client third;
    // Taken and closed at once: the session cannot start.
    EXPECT_THROW(
        {
            third.connect("127.0.0.1", served.port());
            third.startSession(RdmPesqSatisf::objectName, "X", "Y");
        },
        std::runtime_error);
    const std::string metrics = served.metrics();
    // The made-up operator and secret would make the session fail as well, so it is this counter
    // that shows the cap at work. The readings of /metrics go through while the cap is reached and
    // are not among the 2 open connections.
    EXPECT_EQ(sample(metrics, "pqv_refused_connections_total"), 1);
    EXPECT_EQ(sample(metrics, "pqv_open_sessions"), 2);
    EXPECT_EQ(sample(metrics, "pqv_open_connections"), 2);
}

TEST(MetricsTest, HealthIsServiceUnavailableWhileTheStoreDoesNotAnswer) {
    PostgresCluster cluster;
    ServedWithMetrics served(cluster.createDatabase("saude"));
    EXPECT_EQ(httpGet(served.metricsPort(), "/health").status, 200u);

    // A session started before the store goes.
    auto client = served.connect();
    cluster.stopServer();
    const HttpAnswer down = httpGet(served.metricsPort(), "/health");
    EXPECT_EQ(down.status, 503u);
    EXPECT_THAT(down.body, HasSubstr("não responde"));
    // With the store down the call still gets an answer, with false in its first element, and
    // counts as "falha" and not as "recusado".
    EXPECT_FALSE(client->call("GetResposta", { "1001" }).toArray().at(0).toBool());
    client.reset();
    const std::string metrics = served.metrics();
    EXPECT_GE(sample(metrics, "pqv_store_errors_total"), 1);
    EXPECT_GE(sample(metrics, "pqv_calls_total{method=\"GetResposta\",outcome=\"falha\"}"), 1);

    cluster.startServerAgain();
    // The pool gives up the connections the stop broke; the store answers again within a few tries.
    unsigned status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // The request is made before the clock is looked at, so status holds a real answer even if the
    // deadline has passed, and the check after the loop fails with the last one received.
    while ((status = httpGet(served.metricsPort(), "/health").status) != 200u &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(served.process().stop(SIGTERM), 0);
}

// --health-listen answers up or down and nothing else: what it serves may be reached from other machines.
TEST(MetricsTest, HealthListenServesHealthAloneAndFollowsTheStore) {
    PostgresCluster cluster;
    // Started directly, because ServedWithMetrics always passes --metrics-listen.
    ServerProcess server({ "--db", cluster.createDatabase("saude_so"), "--listen", "127.0.0.1:0",
                           "--health-listen", "127.0.0.1:0", "--init-demo", "--demo-size", "30", "--threads",
                           "2" });
    const std::string health =
        server.waitForLine(std::regex("saúde em http://127\\.0\\.0\\.1:([0-9]+)/health"));
    ASSERT_FALSE(health.empty()) << server.output();
    ASSERT_FALSE(
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"))
            .empty())
        << server.output();
    // Checked only after the serving line has appeared; earlier, the absence of the metrics line
    // could just mean that the server was still starting.
    EXPECT_THAT(server.output(), ::testing::Not(HasSubstr("métricas em")));
    const auto port = static_cast<std::uint16_t>(std::stoi(health));
    EXPECT_EQ(httpGet(port, "/health").status, 200u);
    const HttpAnswer metrics = httpGet(port, "/metrics");
    EXPECT_EQ(metrics.status, 404u);
    EXPECT_THAT(metrics.body, ::testing::Not(HasSubstr("pqv_")));
    EXPECT_EQ(httpGet(port, "/outra").status, 404u);

    cluster.stopServer();
    // No client has called since the stop, so /health finds out by itself that the store is gone.
    EXPECT_EQ(httpGet(port, "/health").status, 503u);
    cluster.startServerAgain();
    unsigned status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while ((status = httpGet(port, "/health").status) != 200u && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

} // namespace
} // namespace pqv::appserver::testing
