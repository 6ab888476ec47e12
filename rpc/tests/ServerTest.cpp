/*
 * Tests the server end to end over loopback: sessions, calls, refusals, limits and shutdown. Tests
 * of ordinary use go through the real client, where a failed method arrives as a RemoteError and a
 * lost or refused connection as a ConnectionError. Tests of the protocol itself use a raw
 * connection, which can send malformed bytes or many frames at once and compare the reply as it
 * was sent. After provoking an error, many tests make one more call, on the same connection if it
 * should survive or on a new one if it should not, to show that the server still serves.
 */
#include "RawSession.h"
#include "TestServer.h"

#include "rpc/ConnectionError.h"
#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/RemoteError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

using namespace pqv::rpc;
using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

TEST(Server, answersWithTheResultOfTheMethod) {
    TestServer server;
    const auto client = server.openClient();
    // One argument of each of several kinds, including an empty variant and a nested array. Echo
    // returns its argument list as an array, so a single comparison covers the trip in both
    // directions.
    const VariantArray arguments { "0001",
                                   DateTime { 45292.5 },
                                   12,
                                   2.5,
                                   true,
                                   Variant(),
                                   VariantArray { "a" },
                                   EncodedPacket { "\x93\x01\x90\x90"s } };
    EXPECT_EQ(client->call("Echo", arguments), Variant(arguments));
    // No arguments must come back as an empty array, which is not the same as an empty variant.
    EXPECT_EQ(client->call("Echo", {}), Variant(VariantArray {}));
}

TEST(Server, methodErrorIsAnsweredAndTheConnectionGoesOn) {
    TestServer server;
    const auto client = server.openClient();
    try {
        client->call("Fail", {});
        FAIL();
    } catch (const RemoteError& error) {
        // The text arrives exactly as the method raised it, with no prefix about the server or the
        // connection.
        EXPECT_STREQ(error.what(), "Falha proposital do método.");
    }
    EXPECT_TRUE(client->isOpen());
    EXPECT_EQ(client->call("Echo", { 1 }), Variant(VariantArray { 1 }));
}

TEST(Server, unknownMethodIsAnsweredWithItsName) {
    TestServer server;
    const auto client = server.openClient();
    try {
        client->call("GetNada", {});
        FAIL();
    } catch (const RemoteError& error) {
        EXPECT_STREQ(error.what(), "Método desconhecido no objeto \"teste.rdmTeste\": \"GetNada\".");
    }
    EXPECT_EQ(client->call("Echo", { 2 }), Variant(VariantArray { 2 }));
}

TEST(Server, methodsSeeTheOperatorOfTheSession) {
    TestServer server;
    // The temporary client lives until the end of the full expression, so its connection stays
    // open during the call.
    EXPECT_EQ(server.openClient()->call("WhoAmI", {}), Variant("0042"));
}

TEST(Server, sessionNamingAnotherObjectIsRefused) {
    TestServer server;
    // The client is set up by hand because this test has to name an object other than the one the
    // server serves.
    Client client;
    client.connect("127.0.0.1", server.port());
    try {
        client.startSession("pqv31400.rdmOutro", TestServer::GoodOperator, TestServer::GoodSecret);
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::SessionRefused);
        EXPECT_EQ(
            std::string(error.what()),
            "O servidor de aplicação em " + server.where() +
                " recusou a sessão: Objeto desconhecido no servidor de aplicação: \"pqv31400.rdmOutro\".");
    }
    // A refused session leaves the client closed, so it cannot be used for a call by mistake.
    EXPECT_FALSE(client.isOpen());
    // The object name is checked before any secret is looked at.
    EXPECT_TRUE(server.presented().empty());
}

TEST(Server, wrongSecretIsRefusedWithTheCheckersText) {
    TestServer server;
    try {
        server.openClient("0042", "errada");
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::SessionRefused);
        EXPECT_THAT(error.what(), HasSubstr("recusou a sessão: Operador ou senha inválidos."));
    }
    // The entry is the operator and the secret joined by a slash. Exactly one shows that the
    // checker was asked, and asked once, so the refusal is its own.
    EXPECT_THAT(server.presented(), ElementsAre("0042/errada"));
}

TEST(Server, callBeforeTheSessionClosesTheConnectionWithTheReason) {
    TestServer server;
    RawConnection raw(server.port());
    raw.sendMessage(Message::call(1, "Echo", {}).toVariant());
    const auto notice = raw.readMessage();
    ASSERT_TRUE(notice.has_value());
    // Compares the whole array instead of a parsed message, which also pins down the form of a
    // closing notice on the wire.
    EXPECT_EQ(*notice,
              Variant(VariantArray {
                  4, "A conexão deve começar pelo início de sessão, que nomeia o objeto do servidor." }));
    EXPECT_TRUE(raw.waitForClose());
}

TEST(Server, secondSessionStartIsRefused) {
    TestServer server;
    RawConnection raw(server.port());
    // The first start must have been accepted and its answer read; otherwise the next message read
    // would be that answer and not the refusal.
    startRawSession(raw);
    raw.sendMessage(sessionStartOf());
    const auto notice = raw.readMessage();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(*notice, Variant(VariantArray { 4, "A sessão desta conexão já foi iniciada." }));
}

// One kind of broken input and a part of the reason the server must give for it. The name also
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct GarbageCase {
    const char* name;
    std::string bytes;
    const char* reasonPart;
    // Makes a failure show the case's name instead of a dump of its bytes.
    friend std::ostream& operator<<(std::ostream& stream, const GarbageCase& c) { return stream << c.name; }
};

class ServerGarbage : public ::testing::TestWithParam<GarbageCase> {};

TEST_P(ServerGarbage, closesThatConnectionWithAReasonAndServesTheOthers) {
    ServerSettings settings;
    // This is 1048576, the figure that the oversizedHeader case expects to find in the reason.
    settings.limits.maxFrameBytes = 1 << 20;
    TestServer server(settings);
    // Opened before the garbage is sent, to show that an existing session on another connection is
    // not disturbed.
    const auto bystander = server.openClient();

    RawConnection raw(server.port());
    // With the session open, the garbage meets the ordinary frame limit and not the smaller one
    // that applies before a session.
    startRawSession(raw);
    raw.sendBytes(GetParam().bytes);
    const auto notice = raw.readMessage();
    ASSERT_TRUE(notice.has_value()) << "the server closed without saying why";
    const Message closing = Message::fromVariant(*notice);
    ASSERT_EQ(closing.kind(), Message::Kind::Closing);
    EXPECT_THAT(*closing.error(), HasSubstr(GetParam().reasonPart));
    EXPECT_TRUE(raw.waitForClose());

    EXPECT_EQ(bystander->call("Echo", { "ainda aqui" }), Variant(VariantArray { "ainda aqui" }));
    EXPECT_EQ(server.openClient()->call("WhoAmI", {}), Variant("0042"));
    // Exactly one error is reported: the bystander and the client opened afterwards add none.
    EXPECT_THAT(server.connectionErrors(), ElementsAre(HasSubstr(GetParam().reasonPart)));
}

// A frame starts with its body's size in four bytes, highest first. The "GET " of the HTTP request
// therefore reads as 0x47455420, or 1195725856 bytes, far over the limit. Literals holding zero
// bytes need the s suffix, or the string would end at the first zero. Some literals are split
// after a hex escape because the letters or digits that follow would otherwise be taken as part of
// it, as the "abc" after \xa3 would.
INSTANTIATE_TEST_SUITE_P(
    Garbage, ServerGarbage,
    ::testing::Values(
        GarbageCase { "httpRequest", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "excede o limite" },
        GarbageCase { "zeroLength", "\0\0\0\0"s, "0 bytes" },
        GarbageCase { "oversizedHeader", "\x7f\xff\xff\xff"s, "excede o limite de 1048576 bytes" },
        GarbageCase { "notMessagePack", frameOf("\xc1\xc1\xc1"s), "não formam um valor" },
        GarbageCase { "truncatedValue", frameOf("\x94\x00\x01"s), "incompleta" },
        GarbageCase { "trailingBytes", frameOf("\xc0\xc0"s), "depois do valor" },
        GarbageCase { "map", frameOf("\x81\xa1k\xa1v"s), "Mapas" },
        GarbageCase { "tooDeep", frameOf(std::string(40, '\x91') + "\xc0"), "aninhadas" },
        GarbageCase { "hugeArray", frameOf("\xdd\x7f\xff\xff\xff"s), "elementos" },
        GarbageCase { "notAMessage",
                      frameOf("\xa3"
                              "abc"s),
                      "deve ser uma lista" },
        GarbageCase { "answerInsteadOfCall", frameOf("\x94\x01\x01\xc0\xc0"s), "não é uma chamada" },
        GarbageCase { "callWithTextId",
                      frameOf("\x94\x00\xa1"
                              "1\xa4"
                              "Echo\x90"s),
                      "não negativo" }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Server, peerHangingUpInTheMiddleOfAFrameLeavesTheServerServing) {
    TestServer server;
    {
        RawConnection raw(server.port());
        startRawSession(raw);
        // The header announces 0x64, that is 100 bytes, but only 10 follow, so the server is left
        // in the middle of a body when the peer closes.
        raw.sendBytes("\0\0\0\x64"
                      "0123456789"s);
        raw.close();
    }
    // Waits until the server has dropped the broken connection, so the test also fails if a
    // half-read frame keeps its place occupied.
    EXPECT_TRUE(server.waitForConnections(0));
    EXPECT_EQ(server.openClient()->call("Echo", { 3 }), Variant(VariantArray { 3 }));
}

TEST(Server, callsOfOneConnectionRunInTheOrderTheyArrive) {
    ServerSettings settings;
    settings.threads = 4;
    TestServer server(settings);
    RawConnection raw(server.port());
    startRawSession(raw);
    // All five sent at once; the earlier ones take longer, so any overlap would reorder the record.
    std::string batch;
    const std::vector<std::string> names { "a", "b", "c", "d", "e" };
    for (std::size_t k = 0; k < names.size(); ++k) {
        // Gives 40, 30, 20, 10 and 0 ms for the five names. A sixth would come out as -10, so a
        // longer list needs another formula.
        const auto sleep = static_cast<std::int64_t>(40 - 10 * k);
        batch += Frame::encode(
            Message::call(static_cast<std::int64_t>(k + 1), "Record", { names[k], sleep }).toVariant(),
            FrameLimits {});
    }
    raw.sendBytes(batch);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const auto answer = raw.readMessage();
        ASSERT_TRUE(answer.has_value());
        const Message message = Message::fromVariant(*answer);
        EXPECT_EQ(message.id(), static_cast<std::int64_t>(k + 1));
        EXPECT_EQ(message.result(), Variant(names[k]));
    }
    // The answers alone would not show an overlap if the server sorted them before sending; the
    // record shows the order of running.
    EXPECT_EQ(server.recorded(), names);
}

TEST(Server, manyCallsSentAtOnceAreAllAnsweredInOrder) {
    TestServer server;
    RawConnection raw(server.port());
    startRawSession(raw);
    constexpr int calls = 100;
    std::string batch;
    for (int k = 1; k <= calls; ++k) {
        batch += Frame::encode(Message::call(k, "Echo", { k }).toVariant(), FrameLimits {});
    }
    // The whole batch goes out before the first answer is read, so the server has to keep calls
    // that arrive while an earlier one is being handled.
    raw.sendBytes(batch);
    for (int k = 1; k <= calls; ++k) {
        const auto answer = raw.readMessage();
        ASSERT_TRUE(answer.has_value());
        // Both the id and the echoed value are k, so a skipped, repeated or swapped answer fails
        // at the first position where it occurs.
        EXPECT_EQ(*answer, Variant(VariantArray { 1, k, Variant(), VariantArray { k } }));
    }
}

TEST(Server, frameArrivingByteByByteIsHandledWhenComplete) {
    TestServer server;
    RawConnection raw(server.port());
    startRawSession(raw);
    const std::string frame =
        Frame::encode(Message::call(9, "Echo", { "aos poucos" }).toVariant(), FrameLimits {});
    for (char byte : frame) {
        raw.sendBytes(std::string(1, byte));
        // Without a pause the bytes could be gathered on the way and reach the server in a few
        // large pieces, and partial headers and bodies would hardly be tested.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto answer = raw.readMessage();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Variant(VariantArray { 1, 9, Variant(), VariantArray { "aos poucos" } }));
}

TEST(Server, largeValuesTravelBothWays) {
    TestServer server;
    const auto client = server.openClient();
    std::string bytes(6 * 1024 * 1024, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // Fills the packet with a pattern that starts 0, 138, 25 and repeats every 251 bytes. As
        // 251 does not divide the usual power-of-two buffer sizes, a block that is lost, doubled
        // or moved changes the comparison.
        bytes[k] = static_cast<char>(k * 7919 % 251);
    }
    const VariantArray arguments { EncodedPacket { bytes }, std::string(300000, 'z') };
    EXPECT_EQ(client->call("Echo", arguments), Variant(arguments));
    // A small call afterwards shows that both sides are still at a frame boundary after the large
    // one.
    EXPECT_EQ(client->call("Echo", { 1 }), Variant(VariantArray { 1 }));
}

TEST(Server, callsOfDifferentConnectionsRunAtTheSameTime) {
    ServerSettings settings;
    settings.threads = 2;
    TestServer server(settings);
    const auto first = server.openClient();
    const auto second = server.openClient();
    // call() returns the answer itself and so holds its thread; the second call needs another
    // thread to be in progress at the same time as the first.
    auto other = std::async(std::launch::async, [&] { return second->call("Rendezvous", { 2 }); });
    EXPECT_EQ(first->call("Rendezvous", { 2 }), Variant(true));
    EXPECT_EQ(other.get(), Variant(true));
}

TEST(Server, servesManyConnectionsAtOnceEachGettingItsOwnAnswers) {
    ServerSettings settings;
    settings.threads = 4;
    TestServer server(settings);
    constexpr int clients = 32;
    constexpr int callsEach = 20;
    std::vector<std::future<int>> results;
    for (int c = 0; c < clients; ++c) {
        // The client number c is captured by value, since the loop changes it while earlier tasks
        // are running.
        results.push_back(std::async(std::launch::async, [&server, c] {
            const auto client = server.openClient();
            int right = 0;
            for (int k = 0; k < callsEach; ++k) {
                // The pair of client and call number is different for each of the 640 calls, so an
                // answer delivered to the wrong connection or out of turn is not counted as right.
                right += client->call("Echo", { c, k }) == Variant(VariantArray { c, k }) ? 1 : 0;
            }
            return right;
        }));
    }
    for (auto& result : results) {
        // get() also rethrows a failure to connect or to call, so a client that broke off is not
        // mistaken for one with a low count.
        EXPECT_EQ(result.get(), callsEach);
    }
}

TEST(Server, idleConnectionIsClosedWithTheReason) {
    ServerSettings settings;
    settings.idleTimeout = std::chrono::milliseconds(150);
    TestServer server(settings);
    RawConnection raw(server.port());
    startRawSession(raw);
    // The test sends nothing more after its session start and simply waits here until the idle
    // limit of 150 ms runs out.
    const auto notice = raw.readMessage();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(*notice, Variant(VariantArray {
                           4, "Conexão encerrada pelo servidor de aplicação após 150 ms sem atividade." }));
    EXPECT_TRUE(raw.waitForClose());
}

TEST(Server, connectionsBeyondTheCapAreToldAndClosed) {
    ServerSettings settings;
    settings.maxConnections = 2;
    TestServer server(settings);
    auto first = server.openClient();
    const auto second = server.openClient();
    try {
        server.openClient();
        FAIL();
    } catch (const ConnectionError& error) {
        // Being over the cap is reported as a close by the server and not as a refused session, so
        // callers can tell a full server from a wrong login.
        EXPECT_EQ(error.reason(), ConnectionError::Reason::ClosedByServer);
        EXPECT_THAT(error.what(), HasSubstr("atingiu o limite de 2 conexões simultâneas."));
    }
    first.reset();
    // The server learns of the closed client only after a while. Opening the next one before the
    // count has fallen to 1 could still meet the cap of 2.
    ASSERT_TRUE(server.waitForConnections(1));
    EXPECT_EQ(server.openClient()->call("Echo", {}), Variant(VariantArray {}));
    EXPECT_EQ(second->call("Echo", {}), Variant(VariantArray {}));
}

TEST(Server, frameOverTheServersLimitClosesWithTheReason) {
    ServerSettings settings;
    settings.limits.maxFrameBytes = 1024;
    TestServer server(settings);
    const auto client = server.openClient();
    try {
        // The text alone is 4000 bytes, so the frame is over 1024 however the rest of the call is
        // encoded.
        client->call("Echo", { std::string(4000, 'x') });
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::ClosedByServer);
        EXPECT_THAT(error.what(), HasSubstr("encerrou a conexão: Mensagem de "));
        EXPECT_THAT(error.what(), HasSubstr("excede o limite de 1024 bytes."));
    }
    // Unlike a method error, an oversized frame costs the client its connection.
    EXPECT_FALSE(client->isOpen());
}

TEST(Server, refusalsQuoteOnlyTheBeginningOfWhatTheyRefuse) {
    TestServer server;
    RawConnection raw(server.port());
    // The name is long but the frame stays under the 65536 bytes allowed before a session, so it
    // is refused for its name and not for its size.
    raw.sendMessage(sessionStartOf(std::string(60000, 'o')));
    const auto answer = raw.readMessage();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(Message::fromVariant(*answer).error(),
              "Objeto desconhecido no servidor de aplicação: \"" + std::string(40, 'o') + "...\".");
}

// Answers that would not fit in a frame are answered by an error that does, and the connection goes on.
struct OversizeCase {
    const char* name;
    // Serves both as the server's frame limit and as the bound that the error text must stay
    // below.
    std::size_t limit;
    std::string method;
    VariantArray arguments;
    // Only the beginning is compared, because what follows may hold a size or be cut to fit.
    std::string errorStart;
    friend std::ostream& operator<<(std::ostream& stream, const OversizeCase& c) { return stream << c.name; }
};

class ServerOversizeAnswer : public ::testing::TestWithParam<OversizeCase> {};

TEST_P(ServerOversizeAnswer, isAnsweredAsAnErrorThatFitsAndTheConnectionGoesOn) {
    ServerSettings settings;
    settings.limits.maxFrameBytes = GetParam().limit;
    TestServer server(settings);
    const auto client = server.openClient();
    try {
        client->call(GetParam().method, GetParam().arguments);
        FAIL();
    } catch (const RemoteError& error) {
        // A RemoteError, and not a ConnectionError, is the point here: the server replaced its
        // answer instead of closing the connection.
        EXPECT_THAT(error.what(), ::testing::StartsWith(GetParam().errorStart));
        EXPECT_LT(std::string(error.what()).size(), GetParam().limit);
    }
    // Ten bytes fit under the limit in all the cases, so the same method that may have failed
    // above now succeeds on the same connection.
    EXPECT_EQ(client->call("Big", { 10 }), Variant(std::string(10, 'x')));
}

// Each case overflows at a different point. In the first, the result of 5000 bytes passes the
// limit of 1024. In the second, the request with a name of 8150 bytes still fits in 8192, but an
// error quoting the whole name would not, so 40 letters and an ellipsis are expected. In the
// third, the method's own error is longer than a frame.
INSTANTIATE_TEST_SUITE_P(
    OverTheLimit, ServerOversizeAnswer,
    ::testing::Values(
        OversizeCase {
            "result", 1024, "Big", { 5000 }, "A resposta de Big não pôde ser enviada: Mensagem de " },
        // The name is quoted by its beginning only.
        OversizeCase { "unknownMethodNamedAlmostAtTheLimit",
                       8192,
                       std::string(8150, 'M'),
                       {},
                       "Método desconhecido no objeto \"teste.rdmTeste\": \"" + std::string(40, 'M') +
                           "...\"." },
        OversizeCase { "methodErrorLongerThanAFrame", 1024, "Fail", { 3000 }, "Falha longa: xxxx" }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Server, reportsEveryCallWithItsOutcome) {
    TestServer server;
    const auto client = server.openClient();
    client->call("Echo", { "segredo não vai ao log" });
    EXPECT_THROW(client->call("Fail", {}), RemoteError);
    // The exact match also shows that the argument text of the first call is left out of the
    // report: a success gives the method's name and "ok" and nothing more.
    EXPECT_THAT(server.calls(), ElementsAre("Echo ok", "Fail erro: Falha proposital do método."));
}

TEST(Server, busyPortIsReportedInPortuguese) {
    TestServer first;
    ServerSettings settings;
    // The first server is already listening on this port, so the second can be built but must fail
    // when it starts.
    settings.port = first.port();
    settings.objectName = "x";
    Server second(settings, MethodRegistry {});
    second.onAuthenticate = [](const std::string&, const std::string&) {
        return SessionVerdict::accept();
    };
    try {
        second.start();
        FAIL();
    } catch (const std::runtime_error& error) {
        // The message names the address in the form where() gives, so the expected text follows
        // whatever port the first server got.
        EXPECT_EQ(std::string(error.what()),
                  "Não foi possível escutar em " + first.where() + ": o endereço já está em uso.");
    }
}

TEST(Server, stoppingEndsTheConnectionsOfItsClients) {
    auto server = std::make_unique<TestServer>();
    const auto client = server->openClient();
    // Destroys the server while the client still believes it is connected; the client finds out at
    // its next call.
    server.reset();
    EXPECT_THROW(client->call("Echo", {}), ConnectionError);
    // The failed call must also leave the client marked as closed, so that its owner knows it has
    // to connect again.
    EXPECT_FALSE(client->isOpen());
}

} // namespace
