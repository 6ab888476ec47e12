/*
 * Checks that the typed survey methods send the right name and the right arguments, in order and
 * of the right kind, and that answers, refusals and raised errors come back as raw results. A real
 * rpc::Server inside the test process notes the calls it gets, and a RemoteSurveyServer reaches it
 * through a TNetConnection, so what is compared has crossed the connection. One parameterised test
 * runs a case per method; the others cover the query's argument list, the failures and a
 * RecordingSurveyServer placed on top of the remote one. Each test builds its own fixture, so it
 * starts with no calls noted.
 */
#include "server/RecordingSurveyServer.h"
#include "server/RemoteSurveyServer.h"

#include "rpc/MethodResult.h"
#include "rpc/Server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using namespace pqv;
using namespace pqv::server;
using rpc::DateTime;
using rpc::Variant;
using rpc::VariantArray;

namespace {

// An application server whose methods record what they got and answer [true, "", argument count];
// "GetResposta" of "ERRO" raises, and "SetFecharPesq" refuses as the real server does.
class ContractServer {
public:
    ContractServer() {
        rpc::ServerSettings settings;
        settings.objectName = "pqv31400.rdmPesqSatisf";
        rpc::MethodRegistry methods;
        for (const char* name : { "GetOrca", "GetOrcaStatusMaiorUm", "GetPesqSatisf", "GetResposta",
                                  "SetPesqSatisf", "SetFecharPesq", "GetResultadoPesq", "GetEvolucaoPesq",
                                  "GetObservacoesPesq", "GetLinkPesq" }) {
            // One handler serves all the methods and tells them apart by the captured name. The
            // pointer is copied, and it refers to a string literal, so it stays valid after the
            // loop.
            methods.add(name, [this, name](const rpc::Session&, const VariantArray& arguments) {
                // The test reads the same list through received(), possibly while a handler runs,
                // so both sides take the lock.
                std::lock_guard lock(m_mutex);
                // Noted before the outcome is decided, so that calls that raise or are refused
                // appear in received() too.
                m_received.push_back(RecordedCall { name, arguments });
                if (std::string(name) == "GetResposta" && arguments.at(0) == Variant("ERRO")) {
                    throw std::runtime_error("Indicador inexistente.");
                }
                if (std::string(name) == "SetFecharPesq") {
                    return rpc::MethodResult::failure("A pesquisa tem indicadores sem resposta.");
                }
                // The count ties the answer to the call: 15 for a plain query, 17 for
                // GetObservacoesPesq.
                return rpc::MethodResult::success(static_cast<std::int64_t>(arguments.size()));
            });
        }
        m_server = std::make_unique<rpc::Server>(settings, methods);
        m_server->onAuthenticate = [](const std::string&, const std::string&) {
            return rpc::SessionVerdict::accept();
        };
        // Started last, once the methods and the operator check are in place.
        m_server->start();
    }

    std::uint16_t port() const { return m_server->port(); }
    // Returns a copy made under the lock, so the caller can go through it without holding
    // anything.
    std::vector<RecordedCall> received() {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    std::mutex m_mutex;
    std::vector<RecordedCall> m_received;
    // Declared last and so destroyed first, while the mutex and the list its handlers use still
    // exist.
    std::unique_ptr<rpc::Server> m_server;
};

struct RemoteFixture : ::testing::Test {
    RemoteFixture() {
        connection.setServerName("pqv31400.rdmPesqSatisf");
        // The tests of refusals and raised errors below run with this setting and expect returned
        // results, not exceptions.
        connection.setThrowException(false);
        connection.setOperatorCode("0042");
        connection.setSecret("x");
        // The port is known only once the server runs, so it is filled in just before the
        // connection opens.
        connection.beforeConnect = [this](framework::TNetConnection& sender) {
            sender.setPort(server.port());
        };
        connection.connect();
    }

    // The order of these three matters: the server must be running before the constructor's body
    // connects, and the remote keeps a reference to the connection. Destruction goes the other
    // way, with the server last.
    ContractServer server;
    framework::TNetConnection connection;
    RemoteSurveyServer remote { connection };
};

QuoteQuery sampleQuery() {
    // The values are chosen to show losses: codes with leading zeros must stay text, and the
    // second date has a fraction that must survive. The event list is filled although its flag is
    // "T", since both are to be sent as they stand.
    return QuoteQuery { .cdFilial = "0001",
                        .dtIni = DateTime { 45292.0 },
                        .dtFim = DateTime { 45322.5 },
                        .dtTodas = "",
                        .nrOrcamentoDe = "0000000100",
                        .nrOrcamentoAte = "0000000200",
                        .nrOrcamentoTodos = "",
                        .clienteLista = "00012,00034",
                        .clienteTodos = "",
                        .servicoLista = "",
                        .servicoTodos = "T",
                        .eventoLista = "003",
                        .eventoTodos = "T",
                        .status = "12",
                        .unusedFlag = "" };
}

// Written out by hand instead of taken from QuoteQuery::arguments(), so that the order is not
// checked against itself.
const VariantArray sampleQueryArguments { "0001",
                                          DateTime { 45292.0 },
                                          DateTime { 45322.5 },
                                          "",
                                          "0000000100",
                                          "0000000200",
                                          "",
                                          "00012,00034",
                                          "",
                                          "",
                                          "T",
                                          "003",
                                          "T",
                                          "12",
                                          "" };

// The name serves twice: as the ending of the test's name and, through the stream operator, as
// what a failure prints for the parameter.
struct ContractCase {
    const char* name;
    std::function<Variant(SurveyServer&)> call;
    RecordedCall expected;
    friend std::ostream& operator<<(std::ostream& stream, const ContractCase& c) { return stream << c.name; }
};

// Uses WithParamInterface and not TestWithParam, which would bring in a second ::testing::Test
// base beside the fixture's.
class SurveyServerContract : public RemoteFixture, public ::testing::WithParamInterface<ContractCase> {};

TEST_P(SurveyServerContract, sendsExactlyTheArgumentsInOrder) {
    const Variant result = GetParam().call(remote);
    const std::vector<RecordedCall> calls = server.received();
    // Stops the test on any other count, since front() needs an element; it also shows that
    // connecting adds no call of its own.
    ASSERT_EQ(calls.size(), 1u);
    const RecordedCall& received = calls.front();
    EXPECT_EQ(received, GetParam().expected);
    for (std::size_t k = 0; k < received.arguments.size(); ++k) {
        EXPECT_EQ(received.arguments[k].kind(), GetParam().expected.arguments[k].kind())
            << "argument " << k + 1;
    }
    // The server refuses SetFecharPesq whatever its arguments, so its answer is left to the
    // refusal test below.
    if (GetParam().expected.method != "SetFecharPesq") {
        EXPECT_EQ(result, rpc::MethodResult::success(
                              static_cast<std::int64_t>(GetParam().expected.arguments.size())));
    }
}

// The last lambda names each test after its method. These names must be unique and made of
// letters, digits and underscores, so a second case for the same method needs a name of its own.
INSTANTIATE_TEST_SUITE_P(
    EveryMethod, SurveyServerContract,
    ::testing::Values(
        ContractCase { "GetOrca",
                       [](SurveyServer& s) { return s.GetOrca(sampleQuery()); },
                       { "GetOrca", sampleQueryArguments } },
        ContractCase { "GetOrcaStatusMaiorUm",
                       [](SurveyServer& s) { return s.GetOrcaStatusMaiorUm(sampleQuery()); },
                       { "GetOrcaStatusMaiorUm", sampleQueryArguments } },
        ContractCase { "GetPesqSatisf",
                       [](SurveyServer& s) { return s.GetPesqSatisf("0001", "0000000150"); },
                       { "GetPesqSatisf", { "0001", "0000000150" } } },
        ContractCase { "GetResposta",
                       [](SurveyServer& s) { return s.GetResposta("01.02"); },
                       { "GetResposta", { "01.02" } } },
        ContractCase { "SetPesqSatisf",
                       [](SurveyServer& s) {
                           // The delta must arrive still as an encoded packet, with the same
                           // bytes, and not as text.
                           return s.SetPesqSatisf(Variant(rpc::EncodedPacket { "\x93\x01\x90\x90" }));
                       },
                       { "SetPesqSatisf", { rpc::EncodedPacket { "\x93\x01\x90\x90" } } } },
        ContractCase { "SetFecharPesq",
                       [](SurveyServer& s) { return s.SetFecharPesq("2", "0001", "0000000150", "1"); },
                       { "SetFecharPesq", { "2", "0001", "0000000150", "1" } } },
        ContractCase { "GetResultadoPesq",
                       [](SurveyServer& s) { return s.GetResultadoPesq(sampleQuery()); },
                       { "GetResultadoPesq", sampleQueryArguments } },
        ContractCase { "GetEvolucaoPesq",
                       [](SurveyServer& s) { return s.GetEvolucaoPesq(sampleQuery()); },
                       { "GetEvolucaoPesq", sampleQueryArguments } },
        ContractCase { "GetObservacoesPesq",
                       [](SurveyServer& s) { return s.GetObservacoesPesq(sampleQuery(), "1001", "OT"); },
                       { "GetObservacoesPesq",
                         [] {
                             VariantArray arguments = sampleQueryArguments;
                             // The indicator and the answer code follow the query's 15 arguments,
                             // as numbers 16 and 17.
                             arguments.insert(arguments.end(), { "1001", "OT" });
                             return arguments;
                         }() } },
        ContractCase { "GetLinkPesq",
                       [](SurveyServer& s) { return s.GetLinkPesq("0001", "0000000150"); },
                       { "GetLinkPesq", { "0001", "0000000150" } } }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RemoteFixture, queryArgumentsAreFifteenWithTheDatesAsDateTimes) {
    const VariantArray arguments = sampleQuery().arguments();
    ASSERT_EQ(arguments.size(), 15u);
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        // Counting from zero, 1 and 2 are the second and third arguments, dtIni and dtFim.
        EXPECT_EQ(arguments[k].kind(), k == 1 || k == 2 ? Variant::Kind::DateTime : Variant::Kind::Text)
            << "argument " << k + 1;
    }
}

TEST_F(RemoteFixture, refusalOfTheServerComesBackAsItsRawResult) {
    EXPECT_EQ(remote.SetFecharPesq("2", "0001", "0000000150", "1"),
              Variant(VariantArray { false, "A pesquisa tem indicadores sem resposta.", Variant() }));
}

TEST_F(RemoteFixture, errorRaisedOnTheServerComesBackAsAFailedResult) {
    EXPECT_EQ(remote.GetResposta("ERRO"),
              Variant(VariantArray { false, "Indicador inexistente.", Variant() }));
    // A further call on the same connection succeeds, so an error raised by a method does not end
    // the session. The 1 is the number of arguments.
    EXPECT_EQ(remote.GetResposta("01"), rpc::MethodResult::success(1));
}

TEST_F(RemoteFixture, recordingOnTopOfTheRemoteRecordsWhatTheServerGets) {
    RecordingSurveyServer recording;
    // Nothing is scripted, so both calls below go on to the remote server.
    recording.forwardUnscriptedTo(remote);
    recording.GetOrca(sampleQuery());
    // This call is refused by the server, and both sides must have it in their lists all the same.
    recording.SetFecharPesq("1", "0001", "0000000150", "2");
    EXPECT_EQ(recording.calls(), server.received());
}

} // namespace
