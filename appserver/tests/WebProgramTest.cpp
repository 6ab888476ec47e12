/*
 * Starts the server program as a process of its own and follows a link from its issue over RPC to
 * the page a client opens over HTTP. The store is filled before the server starts, and the server
 * is pointed at it by its location. Both ports are read from the server's output, and the log is
 * judged after the server has stopped.
 */
#include "appserver/auth/LinkToken.h"
#include "appserver/auth/SessionSecret.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/tests/support/ServerProcess.h"
#include "appserver/tests/support/ServiceTest.h"

#include "rpc/Client.h"
#include "web/tests/support/HttpExchange.h"

#include <gmock/gmock.h>

#include <regex>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The parameter is the kind of store the server runs on.
class WebProgramTest : public ::testing::TestWithParam<TestStore::Kind> {};

// The program with --web-listen: the links it issues point at its own page, the page answers, and its log
// lines name a link only by the first digits of its token's hash.
TEST_P(WebProgramTest, ServerWithWebListenIssuesLinksToItsOwnPageAndLogsNoToken) {
    TestStore testStore(GetParam(), 2);
    SurveyFixture::load(testStore.store());
    const std::string secret = SessionSecret::generate();
    // Only the secret's hash is saved for the operator; the plain secret stays in the test, which
    // needs it to start the session.
    testStore.store().saveOperator({ "ANA", "Ana", SessionSecret::hash(secret) });

    // Port 0 lets the system choose both ports, so tests running side by side do not collide. The
    // numbers are known only from the lines the server prints.
    ServerProcess server({ "--db", testStore.location(), "--listen", "127.0.0.1:0", "--web-listen",
                           "127.0.0.1:0", "--threads", "2", "--link-days", "7" });
    const std::string webPort =
        server.waitForLine(std::regex("página de pesquisa dos clientes em http://127\\.0\\.0\\.1:([0-9]+)"));
    const std::string port =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
    // An empty text means that the line did not come. This must be ruled out before std::stoi,
    // which throws on it.
    ASSERT_FALSE(webPort.empty() || port.empty()) << server.output();

    rpc::Client client;
    client.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
    client.startSession(RdmPesqSatisf::objectName, "ANA", secret);
    const auto result = client.call("GetLinkPesq", { "0001", "2024000002" }).toArray();
    ASSERT_TRUE(result.at(0).toBool()) << result.at(1).toText();
    const std::string url = result.at(2).toArray().at(0).toText();
    const std::string prefix = "http://127.0.0.1:" + webPort + "/pesquisa/";
    // Fatal, because the token is cut out by the length of this prefix.
    ASSERT_EQ(url.substr(0, prefix.size()), prefix);
    const std::string token = url.substr(prefix.size());

    const auto webPortNumber = static_cast<std::uint16_t>(std::stoi(webPort));
    const auto page = web::testing::exchange(webPortNumber, { "GET", "/pesquisa/" + token, {}, {}, {} });
    EXPECT_EQ(page.status, 200u);
    EXPECT_THAT(page.body, HasSubstr("Pontualidade da equipe"));
    // A token of the right length that was not issued gets a 404, and also leaves the log line
    // checked below.
    EXPECT_EQ(
        web::testing::exchange(webPortNumber, { "GET", "/pesquisa/" + std::string(43, 'x'), {}, {}, {} })
            .status,
        404u);

    // The server is stopped first, so its output is complete when it is searched. SIGTERM has to
    // end it with exit code 0.
    EXPECT_EQ(server.stop(SIGTERM), 0);
    const std::string& log = server.output();
    EXPECT_THAT(log, ::testing::ContainsRegex("GetLinkPesq [0-9.]+ ms ok operador=ANA"));
    EXPECT_THAT(log, HasSubstr("web GET /pesquisa/#" + LinkToken::logPrefix(LinkToken::hash(token)) + " "));
    EXPECT_THAT(log, ::testing::ContainsRegex("web GET /pesquisa/#[0-9a-f]{8} [0-9.]+ ms 404 link inválido"));
    EXPECT_THAT(log, Not(HasSubstr(token)));
    EXPECT_THAT(log, Not(HasSubstr(LinkToken::hash(token))));
}

PQV_INSTANTIATE_FOR_EVERY_STORE(WebProgramTest);

} // namespace
} // namespace pqv::appserver::testing
