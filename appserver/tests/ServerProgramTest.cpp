/*
 * Runs the server program as a child process and checks what it prints, the status it ends with
 * and the files and data it leaves. The tests that serve share one path: start a ServerProcess on
 * port 0, read the real port from its "servindo" line, connect an rpc::Client to it, then stop the
 * server with SIGTERM and look at the whole output. Runs that should end by themselves, such as
 * help, refused command lines and --init-only, are collected with stop(0) instead. The tests up to
 * the bad command lines need no database; the others take their store and folder from the fixture
 * and run once for each kind of store.
 */
#include "appserver/program/ServerOptions.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/tests/support/ProgramStoreTest.h"
#include "appserver/tests/support/ServerProcess.h"
#include "appserver/tests/support/ServiceTest.h"

#include "TestCertificates.h"
#include "rpc/Client.h"
#include "rpc/ConnectionError.h"
#include "rpc/DateTime.h"
#include "rpc/detail/Asio.h"

#include <gmock/gmock.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <regex>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Help is given without --db, which any other command line must have, and ends with status 0 where
// a refused one ends with 1.
TEST(ServerProgramTest, HelpShowsTheCommandLine) {
    ServerProcess server({ "--help" });
    EXPECT_EQ(server.stop(0), 0);
    EXPECT_THAT(server.output(), HasSubstr("Uso: pqv31400-server --db sqlite:CAMINHO | postgresql://..."));
}

// Each option the command line takes has a line of its own in the help, which says what it does.
TEST(ServerProgramTest, HelpDescribesEveryOptionTheCommandLineTakes) {
    struct Case {
        std::string option;
        std::vector<std::string> arguments; // a command line that uses it, after --db
    };
    // An option that is valid only beside another brings that one along: --init-only comes with
    // --init-demo, --secret-from with --host-settings, --tls-cert with --tls-key. Alone they would
    // be refused, and the case would fail for a reason that has nothing to do with the help.
    const std::vector<Case> cases {
        { "--db", {} },
        { "--listen", { "--listen", "127.0.0.1:0" } },
        { "--init-demo", { "--init-demo" } },
        { "--demo-size", { "--init-demo", "--demo-size", "10000000" } },
        { "--host-settings", { "--init-demo", "--host-settings", "h.conf" } },
        { "--secret-from", { "--init-demo", "--host-settings", "h.conf", "--secret-from", "o.conf" } },
        { "--init-only", { "--init-demo", "--init-only" } },
        { "--setup-wait", { "--setup-wait", "0" } },
        { "--threads", { "--threads", "4" } },
        { "--store-workers", { "--store-workers", "8" } },
        { "--session-threads", { "--session-threads", "1" } },
        { "--max-connections", { "--max-connections", "256" } },
        { "--idle-timeout", { "--idle-timeout", "1800" } },
        { "--call-deadline", { "--call-deadline", "20" } },
        { "--tls-cert", { "--tls-cert", "c.pem", "--tls-key", "k.pem" } },
        { "--insecure-plaintext", { "--listen", "0.0.0.0:0", "--insecure-plaintext" } },
        { "--web-listen", { "--web-listen", "127.0.0.1:0" } },
        // Up or down only: served on any address, where a balancer on another machine reaches it.
        { "--health-listen", { "--health-listen", "0.0.0.0:9401" } },
        { "--metrics-listen", { "--metrics-listen", "127.0.0.1:9400", "--health-listen", "0.0.0.0:9401" } },
        { "--web-link-base", { "--web-link-base", "https://pesquisa.example" } },
        { "--link-days", { "--link-days", "30" } },
        { "--web-company", { "--web-company", "Buffet" } },
        { "--web-failed-lookups", { "--web-failed-lookups", "10" } },
    };
    // One run of --help serves all the cases, since its text does not depend on them.
    ServerProcess server({ "--help" });
    ASSERT_EQ(server.stop(0), 0);
    for (const auto& c : cases) {
        std::vector<std::string> arguments { "--db", "sqlite:/tmp/x.db" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The test creates none of the files named in the cases, so parse has to accept their
        // names without them. This check also keeps the table honest: an option removed from the
        // command line fails here even if the help still lists it.
        EXPECT_NO_THROW(ServerOptions::parse(arguments)) << c.option;
        // The option must open a line, after two spaces, so the --db in the "Uso:" line does not
        // count as its description. The character after it must be a space, a comma or a line end,
        // so that a longer name with the same beginning does not match either.
        EXPECT_THAT(server.output(), ::testing::ContainsRegex("\n  " + c.option + "[ ,\n]")) << c.option;
    }
}

TEST(ServerProgramTest, BadCommandLinesAreRefusedNamingTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases {
        { {}, "Falta a opção --db" },
        { { "--db", "mysql://x" }, "Banco de dados inválido: \"mysql://x\"" },
        { { "--db", "sqlite:/tmp/x.db", "--listen", "127.0.0.1" }, "Endereço inválido para --listen" },
        { { "--db", "sqlite:/tmp/x.db", "--listen", "127.0.0.1:70000" }, "Valor inválido para --listen" },
        { { "--db", "sqlite:/tmp/x.db", "--demo-size", "-3" }, "Valor inválido para --demo-size" },
        { { "--db", "sqlite:/tmp/x.db", "--init-only" }, "A opção --init-only só vale com --init-demo." },
        { { "--db", "sqlite:/tmp/x.db", "--porta" }, "Opção desconhecida: --porta." },
        { { "--db" }, "Falta o valor da opção --db." },
        { { "--db", "sqlite:/tmp/x.db", "--init-demo", "--secret-from", "a.conf" },
          "A opção --secret-from só vale com --host-settings." },
        { { "--db", "sqlite:/tmp/x.db", "--setup-wait", "-1" }, "Valor inválido para --setup-wait" },
        // Not below the client's 30 s timeout for a call.
        { { "--db", "sqlite:/tmp/x.db", "--call-deadline", "30" }, "Valor inválido para --call-deadline" },
        { { "--db", "sqlite:/tmp/x.db", "--listen", "0.0.0.0:31400" }, "use --insecure-plaintext" },
        { { "--db", "sqlite:/tmp/x.db", "--listen", "[::]:31400" }, "use --insecure-plaintext" },
        { { "--db", "sqlite:/tmp/x.db", "--tls-cert", "c.pem" },
          "As opções --tls-cert e --tls-key vão juntas." },
        { { "--db", "sqlite:/tmp/x.db", "--web-listen", "0.0.0.0:8443" },
          "Fora do loopback a página de pesquisa só é servida com HTTPS" },
        { { "--db", "sqlite:/tmp/x.db", "--web-link-base", "ftp://x" },
          "Valor inválido para --web-link-base" },
        { { "--db", "sqlite:/tmp/x.db", "--link-days", "0" }, "Valor inválido para --link-days" },
        { { "--db", "sqlite:/tmp/x.db", "--metrics-listen", "0.0.0.0:9400", "--health-listen",
            "0.0.0.0:9401" },
          "A opção --metrics-listen só escuta no loopback" },
        { { "--db", "sqlite:/tmp/x.db", "--metrics-listen", "127.0.0.1:9400", "--health-listen",
            "127.0.0.1:9400" },
          "As opções --health-listen e --metrics-listen não podem usar o mesmo endereço e porta "
          "(127.0.0.1:9400)." },
        { { "--db", "sqlite:/tmp/x.db", "--metrics-listen", "localhost:9400", "--health-listen",
            "127.0.0.1:9400" },
          "As opções --health-listen e --metrics-listen não podem usar o mesmo endereço e porta" },
        { { "--db", "sqlite:/tmp/x.db", "--metrics-listen", "127.0.0.1:9400", "--health-listen",
            "0.0.0.0:9400" },
          "As opções --health-listen e --metrics-listen não podem usar o mesmo endereço e porta" },

    };
    for (const auto& c : cases) {
        // The whole program runs here, not just ServerOptions::parse, so that the exit status and
        // the printed message are both checked.
        ServerProcess server(c.arguments);
        // No signal is needed: a refused command line has to end the program by itself. A server
        // that started serving instead would not give status 1.
        EXPECT_EQ(server.stop(0), 1) << c.message;
        EXPECT_THAT(server.output(), HasSubstr(c.message));
    }
}

// Adds nothing to ProgramStoreTest; it gives these tests a suite name of their own, under which
// they are instantiated at the end.
class ServerProgramStoreTest : public ProgramStoreTest {};

TEST_P(ServerProgramStoreTest, InitDemoServesTheHostsOperatorOnLoopbackAndStopsOnSignal) {
    const auto settingsPath = m_folder / "host.conf";
    // Port 0 lets the system choose a free port, so runs at the same time do not fight over a
    // fixed one. The price is that the port is known only from the server's output.
    ServerProcess server({ "--db", m_store->location(), "--listen", "127.0.0.1:0", "--init-demo",
                           "--demo-size", "300", "--host-settings", settingsPath.string(), "--threads",
                           "2" });
    // The part in parentheses is what comes back, here the port. An empty result means that the
    // line did not come, and std::stoi would throw on it, so it is checked before use.
    const std::string port =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
    ASSERT_FALSE(port.empty()) << server.output();

    struct stat info {};
    ASSERT_EQ(::stat(settingsPath.c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds. 0600
    // lets only the owner read and write the file, which holds the session secret.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    // The file is read only after the "servindo" line, when the set-up that writes it is done.
    const HostSettingsFile settings(settingsPath);
    const std::string op = settings.value(HostSettingsFile::operatorName).value_or("");
    const std::string secret = settings.value(HostSettingsFile::secretName).value_or("");
    ASSERT_FALSE(secret.empty());

    {
        // The inner block closes both clients before the server is told to stop.
        rpc::Client client;
        client.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
        client.startSession(RdmPesqSatisf::objectName, op, secret);
        const rpc::Variant result =
            client.call("GetOrca", { "0001", rpc::DateTime { 0 }, rpc::DateTime { 0 }, "T", "", "", "T", "",
                                     "T", "", "T", "", "T", "12", "" });
        // The reply is an array: element 0 says whether the call succeeded, and element 1 is shown
        // as the reason when it did not.
        ASSERT_TRUE(result.toArray().at(0).toBool()) << result.toArray().at(1).toText();
        rpc::Client intruder;
        intruder.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
        // The operator is right and only the secret is wrong, so the refusal can come from nothing
        // but the secret. The check of the refusal line after the stop relies on this attempt.
        EXPECT_THROW(intruder.startSession(RdmPesqSatisf::objectName, op, "adivinhado"), std::runtime_error);
    }
    // The client may have its reply before the log line reaches this process, so the line is
    // waited for instead of searched for in the output so far.
    EXPECT_FALSE(server.waitForLine(std::regex("GetOrca [0-9.]+ ms ok operador=" + op)).empty());
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_THAT(server.output(), HasSubstr("servidor parado"));
    EXPECT_THAT(server.output(), HasSubstr("sessão recusada para o operador " + op));
    // Checked last, on the complete output, so it covers the set-up, the accepted session, the
    // refused one and the stop.
    EXPECT_THAT(server.output(), Not(HasSubstr(secret)));
}

// A host name to listen on is resolved: "localhost" is loopback, and needs no TLS.
TEST_P(ServerProgramStoreTest, ListensOnLocalhostByName) {
    const auto settingsPath = m_folder / "host.conf";
    ServerProcess server({ "--db", m_store->location(), "--listen", "localhost:0", "--init-demo",
                           "--demo-size", "20", "--host-settings", settingsPath.string(), "--threads", "2" });
    // The line repeats the name as it was given, "localhost", not the address it resolves to.
    const std::string port =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em localhost:([0-9]+)"));
    ASSERT_FALSE(port.empty()) << server.output();
    rpc::Client client;
    startHostSession(client, port, settingsPath);
    EXPECT_TRUE(client.call("GetResposta", { "1001" }).toArray().at(0).toBool());
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

// A refusal's line escapes the operator's backslash once, as every field of the log does.
TEST_P(ServerProgramStoreTest, RefusalLinesEscapeBackslashesOnce) {
    // No --host-settings here: the only session tried is one that must be refused, so the test
    // needs no valid secret.
    ServerProcess server({ "--db", m_store->location(), "--listen", "127.0.0.1:0", "--init-demo",
                           "--demo-size", "20", "--threads", "2" });
    const std::string port =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
    ASSERT_FALSE(port.empty()) << server.output();
    rpc::Client intruder;
    intruder.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
    EXPECT_THROW(intruder.startSession(RdmPesqSatisf::objectName, "DOM\\ANA", "adivinhado"),
                 std::runtime_error);
    EXPECT_EQ(server.stop(SIGTERM), 0);
    // After C++ unescaping, the operator sent is DOM\ANA with one backslash, the log must show
    // two, and the next check rules out the four that escaping twice would give.
    EXPECT_THAT(server.output(), HasSubstr("operador DOM\\\\ANA"));
    EXPECT_THAT(server.output(), Not(HasSubstr("DOM\\\\\\\\ANA")));
}

// Refusals, checked or turned away for too many tries, are logged with their address and operator: the
// first at once, the others of the interval as one count.
TEST_P(ServerProgramStoreTest, RefusedSessionsAreLoggedWithTheirAddressAndCounted) {
    ServerProcess server({ "--db", m_store->location(), "--listen", "127.0.0.1:0", "--init-demo",
                           "--demo-size", "20", "--threads", "2" });
    const std::string port =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
    ASSERT_FALSE(port.empty()) << server.output();
    int throttled = 0;
    // Each try uses a connection of its own, so the refusals have to be tied together by address
    // or operator, not by connection.
    for (int attempt = 0; attempt < 30; ++attempt) {
        rpc::Client intruder;
        intruder.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
        try {
            intruder.startSession(RdmPesqSatisf::objectName, "INTRUSO", "adivinhado");
        } catch (const std::runtime_error& refusal) {
            // Adds 1 when the refusal speaks of too many tries and 0 when the secret was really
            // checked.
            throttled += std::string(refusal.what()).find("Muitas tentativas") != std::string::npos;
        }
    }
    // Where the limit lies is not fixed here, only that 30 wrong tries reach it.
    EXPECT_GT(throttled, 0);
    // The test does not wait for the interval to pass, so the count has to be written at the stop
    // at the latest. With all 30 tries in one interval, the first has its own line and the other
    // 29 make up the count.
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_THAT(
        server.output(),
        HasSubstr("sessão recusada para o operador INTRUSO de 127.0.0.1: operador ou segredo inválido"));
    // All 30 in one interval of 10 s, unless the machine is slow enough for them to cross into the next.
    EXPECT_THAT(server.output(),
                ::testing::ContainsRegex("mais [0-9]+ sessões recusadas de 127\\.0\\.0\\.1 em 10 s "
                                         "\\(a última para o operador INTRUSO: tentativas demais, "
                                         "não verificada\\)"));
}

// The same command line twice must be harmless: the second run finds the data and the secret of
// the first and changes neither.
TEST_P(ServerProgramStoreTest, InitOnlySetsUpAndEndsAndASecondRunKeepsTheData) {
    const auto settingsPath = m_folder / "host.conf";
    const std::vector<std::string> arguments {
        "--db", m_store->location(), "--init-demo",         "--demo-size",
        "120",  "--host-settings",   settingsPath.string(), "--init-only"
    };
    // The first run has ended, by its stop(0), before the second begins, so this is a repeated
    // set-up and not two at once.
    ServerProcess first(arguments);
    EXPECT_EQ(first.stop(0), 0) << first.output();
    EXPECT_THAT(first.output(), HasSubstr("120 orçamentos"));
    ServerProcess second(arguments);
    EXPECT_EQ(second.stop(0), 0) << second.output();
    EXPECT_THAT(second.output(), HasSubstr("já tem dados"));
    EXPECT_THAT(second.output(), HasSubstr("já tem segredo válido"));
    // Counted in the store itself, not read from the log: a second load would have made 240.
    EXPECT_EQ(m_store->store().quoteCount(), 120);
}

TEST_P(ServerProgramStoreTest, BusyPortEndsTheProgramWithoutLoggingAStop) {
    asio::io_context io;
    // This constructor opens, binds and listens at once, so the port is taken from here until the
    // end of the test. Port 0 picks a free one, and local_endpoint() tells which.
    asio::ip::tcp::acceptor busy(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const std::string where = "127.0.0.1:" + std::to_string(busy.local_endpoint().port());
    ServerProcess server(
        { "--db", m_store->location(), "--listen", where, "--init-demo", "--demo-size", "20" });
    EXPECT_EQ(server.stop(0), 1);
    EXPECT_THAT(server.output(), HasSubstr("Não foi possível escutar em " + where));
    // The stop line is for a server that has served; one that never got its port must not write
    // it.
    EXPECT_THAT(server.output(), Not(HasSubstr("servidor parado")));
}

TEST_P(ServerProgramStoreTest, WithACertificateTheServerSpeaksTlsOnly) {
    // Declared before the server, so it outlives the process that is given its certificate and key
    // paths.
    const TestCertificates certificates;
    const auto settingsPath = m_folder / "host.conf";
    ServerProcess server({ "--db", m_store->location(), "--listen", "127.0.0.1:0", "--init-demo",
                           "--demo-size", "20", "--host-settings", settingsPath.string(), "--threads", "2",
                           "--tls-cert", certificates.serverCertificate().string(), "--tls-key",
                           certificates.serverKey().string() });
    // The pattern asks for "com TLS" behind the port, so a server that ignored the certificate and
    // served plain text would fail here.
    const std::string port = server.waitForLine(
        std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+) com TLS"));
    ASSERT_FALSE(port.empty()) << server.output();
    const HostSettingsFile settings(settingsPath);
    const std::string op = settings.value(HostSettingsFile::operatorName).value_or("");
    const std::string secret = settings.value(HostSettingsFile::secretName).value_or("");

    rpc::Client secure;
    // The authority is set before connecting; the plain client below differs from this one only in
    // lacking it.
    secure.setTrustedCaFile(certificates.caFile());
    secure.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
    secure.startSession(RdmPesqSatisf::objectName, op, secret);
    EXPECT_TRUE(secure.call("GetResposta", { "1001" }).toArray().at(0).toBool());
    rpc::Client plain;
    // Connecting stays outside the expected failure, because a TCP connection opens before either
    // side has sent a byte. The mismatch shows only when the session start exchanges data, and as
    // a ConnectionError, not as a refusal of the operator or secret.
    plain.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
    EXPECT_THROW(plain.startSession(RdmPesqSatisf::objectName, op, secret), rpc::ConnectionError);
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

// The TEST_P tests above have no parameter, and so do not run, until they are instantiated here.
PQV_INSTANTIATE_FOR_EVERY_STORE(ServerProgramStoreTest);

} // namespace
} // namespace pqv::appserver::testing
