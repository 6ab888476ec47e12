/*
 * Connects to a test server in the same process and checks how a connection starts, fails and
 * recovers. The before-connect event supplies the address each time a connection is really made,
 * so counting its runs shows when that happens. Calls go by method name through appServer(), which
 * connects first if there is no connection. An error inside a method leaves the connection up,
 * whereas a timeout or a lost server drops it. The last tests repeat the start over TLS, with the
 * trusted authority taken from the host context.
 */
#include "framework/TNetConnection.h"

#include "framework/Morvane.h"

#include "rpc/ConnectionError.h"
#include "rpc/RemoteError.h"
#include "rpc/detail/Asio.h"
#include "rpc/tests/TestCertificates.h"
#include "rpc/tests/TestServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace pqv;
using pqv::framework::HostContext;
namespace Morvane = pqv::framework::Morvane;
using pqv::framework::TNetConnection;
using rpc::ConnectionError;
using rpc::ServerSettings;
using rpc::Variant;
using rpc::VariantArray;
using ::testing::HasSubstr;

namespace {

// A connection set up the way a form sets its own: object name, credentials, and a before-connect event
// that takes the address from where the host keeps it.
struct ConnectionFixture {
    // The event keeps a pointer to this fixture, so a fixture must stay where it was built and not
    // be copied or moved.
    explicit ConnectionFixture(std::uint16_t port)
        : serverPort(port) {
        connection.setServerName(TestServer::ObjectName);
        // Off here, so a failing method comes back as a result; the test that wants an exception
        // switches it on before connecting.
        connection.setThrowException(false);
        connection.setOperatorCode(TestServer::GoodOperator);
        connection.setSecret(TestServer::GoodSecret);
        connection.beforeConnect = [this](TNetConnection& sender) {
            ++beforeConnectRuns;
            sender.setHost("127.0.0.1");
            sender.setPort(serverPort);
        };
    }

    std::uint16_t serverPort;
    int beforeConnectRuns { 0 };
    TNetConnection connection;
};

// Binding to port 0 lets the system pick a free port. The acceptor closes on return, so a
// connection to that number finds nobody listening and is refused.
std::uint16_t portWithoutListener() {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

TEST(TNetConnection, beforeConnectSetsTheAddressAndTheSessionStarts) {
    TestServer server;
    ConnectionFixture fixture(server.port());
    EXPECT_FALSE(fixture.connection.connected());
    fixture.connection.connect();
    EXPECT_TRUE(fixture.connection.connected());
    EXPECT_EQ(fixture.beforeConnectRuns, 1);
    EXPECT_EQ(fixture.connection.port(), server.port());
    EXPECT_EQ(fixture.connection.appServer().call("WhoAmI", {}), Variant("0042"));
    // The server saw one login, the operator code and the secret joined by a slash.
    EXPECT_EQ(server.presented(), std::vector<std::string> { "0042/certa" });
    // Connecting again while connected changes nothing.
    fixture.connection.connect();
    EXPECT_EQ(fixture.beforeConnectRuns, 1);
}

TEST(TNetConnection, methodsAreCalledByNameWithTheirArguments) {
    TestServer server;
    ConnectionFixture fixture(server.port());
    fixture.connection.connect();
    // Three kinds of value, a text, a date and a single letter, must come back equal and in the
    // same order.
    const VariantArray arguments { "0001", rpc::DateTime { 45000.0 }, "T" };
    EXPECT_EQ(fixture.connection.appServer().call("Echo", arguments), Variant(arguments));
}

TEST(TNetConnection, refusedConnectionNamesHostAndPort) {
    const std::uint16_t port = portWithoutListener();
    ConnectionFixture fixture(port);
    try {
        fixture.connection.connect();
        FAIL();
    } catch (const ConnectionError& error) {
        // The whole message is compared, since users read it: it must carry the address the event
        // supplied and the reason.
        EXPECT_EQ(std::string(error.what()),
                  "Não foi possível conectar ao servidor de aplicação em 127.0.0.1:" + std::to_string(port) +
                      ": conexão recusada.");
    }
    EXPECT_FALSE(fixture.connection.connected());
}

TEST(TNetConnection, anotherServerNameIsRefusedAtConnect) {
    TestServer server;
    ConnectionFixture fixture(server.port());
    // Replaces the name set by the fixture. The server is reachable, so the failure comes from the
    // session and not from the network, and the reason says so.
    fixture.connection.setServerName("pqv31400.rdmOutro");
    try {
        fixture.connection.connect();
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::SessionRefused);
        EXPECT_THAT(error.what(),
                    HasSubstr("Objeto desconhecido no servidor de aplicação: \"pqv31400.rdmOutro\"."));
    }
    EXPECT_FALSE(fixture.connection.connected());
}

TEST(TNetConnection, withThrowExceptionOffAMethodErrorComesBackAsAFailedResult) {
    TestServer server;
    ConnectionFixture fixture(server.port());
    fixture.connection.connect();
    // A failed result has three parts: false, the message of the error and an empty value. Callers
    // must look at the first part before using the rest.
    EXPECT_EQ(fixture.connection.appServer().call("Fail", {}),
              Variant(VariantArray { false, "Falha proposital do método.", Variant() }));
    EXPECT_TRUE(fixture.connection.connected());
}

TEST(TNetConnection, withThrowExceptionOnAMethodErrorRaises) {
    TestServer server;
    ConnectionFixture fixture(server.port());
    fixture.connection.setThrowException(true);
    fixture.connection.connect();
    try {
        fixture.connection.appServer().call("Fail", {});
        FAIL();
    } catch (const rpc::RemoteError& error) {
        EXPECT_STREQ(error.what(), "Falha proposital do método.");
    }
    // The exception reports a failure inside the method, so the connection stays usable for the
    // next call.
    EXPECT_TRUE(fixture.connection.connected());
}

TEST(TNetConnection, callWithoutConnectionConnectsFirst) {
    TestServer server;
    ConnectionFixture fixture(server.port());
    // There is no connect() before this call; the call makes the connection itself and so runs the
    // event once.
    EXPECT_EQ(fixture.connection.appServer().call("Echo", { 1 }), Variant(VariantArray { 1 }));
    EXPECT_EQ(fixture.beforeConnectRuns, 1);
    fixture.connection.disconnect();
    EXPECT_FALSE(fixture.connection.connected());
    // After a deliberate disconnect the next call connects again and asks the event for the
    // address a second time, so an address changed in between would be used.
    EXPECT_EQ(fixture.connection.appServer().call("Echo", { 2 }), Variant(VariantArray { 2 }));
    EXPECT_EQ(fixture.beforeConnectRuns, 2);
}

TEST(TNetConnection, connectionClosedByTheServerForIdlenessIsMadeAgainOnTheNextCall) {
    rpc::ServerSettings settings;
    settings.idleTimeout = std::chrono::milliseconds(100);
    settings.closingGrace = std::chrono::milliseconds(50);
    TestServer server(settings);
    ConnectionFixture fixture(server.port());
    fixture.connection.connect();
    // Waits until the server has counted the connection. Otherwise the later wait for 0 could
    // succeed before the connection had been registered at all.
    ASSERT_TRUE(server.waitForConnections(1));
    // 150 ms covers the idle time of 100 ms plus the closing grace of 50 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(server.waitForConnections(0));
    EXPECT_EQ(fixture.connection.appServer().call("Echo", { 3 }), Variant(VariantArray { 3 }));
    // Two runs, one for the first connect and one for the silent reconnect: the caller sees a
    // normal answer and no error.
    EXPECT_EQ(fixture.beforeConnectRuns, 2);
}

TEST(TNetConnection, callOverItsTimeoutRaisesAndDisconnects) {
    TestServer server;
    ConnectionFixture fixture(server.port());
    fixture.connection.setCallTimeout(std::chrono::milliseconds(100));
    EXPECT_EQ(fixture.connection.callTimeout(), std::chrono::milliseconds(100));
    fixture.connection.connect();
    try {
        // The method sleeps 400 ms against a limit of 100 ms, a margin wide enough for the timeout
        // to come first on a slow machine.
        fixture.connection.appServer().call("Sleep", { 400 });
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::TimedOut);
        EXPECT_THAT(error.what(),
                    HasSubstr("O servidor de aplicação em " + server.where() + " não respondeu em 100 ms"));
    }
    EXPECT_FALSE(fixture.connection.connected());
}

TEST(TNetConnection, lostServerRaisesAndDisconnects) {
    // Held by pointer so that the test can destroy the server while the connection still exists.
    auto server = std::make_unique<TestServer>();
    ConnectionFixture fixture(server->port());
    fixture.connection.connect();
    // Copied before the server goes, because the message is compared with its address afterwards.
    const std::string where = server->where();
    server.reset();
    // The server went away without a word while this side was idle: the next call finds the connection
    // closed, tries again and is refused.
    try {
        fixture.connection.appServer().call("Echo", {});
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_THAT(error.what(), HasSubstr(where));
    }
    EXPECT_FALSE(fixture.connection.connected());
}

TEST(TNetConnection, defaultsAreLoopbackAnd30Seconds) {
    // Built without the fixture, so that the values come from the class itself.
    TNetConnection connection;
    EXPECT_EQ(connection.host(), "127.0.0.1");
    EXPECT_EQ(connection.callTimeout(), std::chrono::seconds(30));
    EXPECT_FALSE(connection.connected());
}

} // namespace

namespace {

// Gives the server a certificate and its key, which makes it speak TLS; the other tests use
// default settings without them.
ServerSettings secureServer(const TestCertificates& certificates) {
    ServerSettings settings;
    settings.tlsCertificateFile = certificates.serverCertificate();
    settings.tlsPrivateKeyFile = certificates.serverKey();
    return settings;
}

// The host names the authority in its settings; the connection a form makes trusts it.
void hostTrusts(const std::filesystem::path& caFile) {
    // Starts from the current context and changes one field, so the other host settings are kept.
    // The context is shared by the whole process and stays changed after the test. It is set
    // before the connection is built.
    HostContext context = Morvane::context();
    context.serverCaFile = caFile.string();
    Morvane::setContext(context);
}

} // namespace

TEST(TNetConnection, connectionTrustingTheHostsAuthoritySpeaksTls) {
    // Declared first, so it is destroyed after the server that was given its file paths.
    const TestCertificates certificates;
    TestServer server(secureServer(certificates));
    hostTrusts(certificates.caFile());
    ConnectionFixture fixture(server.port());
    // Nothing in the fixture sets an authority, so this path can only come from the host context.
    EXPECT_EQ(fixture.connection.trustedCaFile(), certificates.caFile().string());
    EXPECT_EQ(fixture.connection.appServer().call("WhoAmI", {}), Variant("0042"));
}

TEST(TNetConnection, serverCertificateFromAnotherAuthorityIsRefusedNamingTheServer) {
    const TestCertificates certificates;
    TestServer server(secureServer(certificates));
    // This authority did not issue the server's certificate. The connection must be refused with a
    // message that names the server and says its certificate is not trusted.
    hostTrusts(certificates.otherCaFile());
    ConnectionFixture fixture(server.port());
    try {
        fixture.connection.connect();
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_THAT(error.what(), HasSubstr("conexão segura com o servidor de aplicação em " +
                                            server.where() + ": o certificado do servidor não é confiável"));
    }
    EXPECT_FALSE(fixture.connection.connected());
}
