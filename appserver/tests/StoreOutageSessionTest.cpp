#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/tests/support/PostgresCluster.h"
#include "appserver/tests/support/ServerProcess.h"

#include "rpc/Client.h"

#include <gmock/gmock.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The refusal of a session start with the host's own operator and secret, or "" when it starts.
std::string sessionRefusal(std::uint16_t port, const std::string& op, const std::string& secret) {
    try {
        rpc::Client client;
        client.connect("127.0.0.1", port);
        client.startSession(RdmPesqSatisf::objectName, op, secret);
        return {};
    } catch (const std::exception& error) {
        return error.what();
    }
}

// A user with the right secret who keeps trying while PostgreSQL is stopped is told that the server cannot
// reach its database, and none of those tries counts as a failed guess: once the database is back, the
// session starts, never refused for too many tries.
TEST(StoreOutageSessionTest, SessionStartsDuringAnOutageAreNotCountedAsGuesses) {
    PostgresCluster cluster;
    const std::string database = cluster.createDatabase("outage");
    char pattern[] = "/tmp/pqv-outage-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const auto settingsPath = folder / "host.conf";
    ServerProcess server({ "--db", database, "--listen", "127.0.0.1:0", "--init-demo", "--demo-size", "20",
                           "--host-settings", settingsPath.string(), "--threads", "2" });
    const std::string portText =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
    ASSERT_FALSE(portText.empty()) << server.output();
    const auto port = static_cast<std::uint16_t>(std::stoi(portText));
    const HostSettingsFile settings(settingsPath);
    const std::string op = settings.value(HostSettingsFile::operatorName).value_or("");
    const std::string secret = settings.value(HostSettingsFile::secretName).value_or("");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(sessionRefusal(port, op, secret), "");

    cluster.stopServer();
    // More tries than the free failures of an address and of an operator.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string refusal = sessionRefusal(port, op, secret);
        EXPECT_THAT(refusal, HasSubstr("não consegue acessar o banco de dados")) << attempt;
        EXPECT_THAT(refusal, Not(HasSubstr("Muitas tentativas"))) << attempt;
    }
    cluster.startServerAgain();
    // The server's connections to the database come back on their next use: a few tries at most, each
    // told about the database, never about too many tries.
    std::string refusal = "not tried";
    for (int attempt = 0; attempt < 50 && !refusal.empty(); ++attempt) {
        refusal = sessionRefusal(port, op, secret);
        EXPECT_THAT(refusal, Not(HasSubstr("Muitas tentativas"))) << attempt;
        if (!refusal.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_THAT(server.output(), HasSubstr("sessão não verificada para o operador " + op));
    EXPECT_THAT(server.output(), HasSubstr("sessão recusada para o operador " + op +
                                           " de 127.0.0.1: banco de dados inacessível, não verificada"));
    EXPECT_THAT(server.output(), Not(HasSubstr("operador ou segredo inválido")));
}

} // namespace
} // namespace pqv::appserver::testing
