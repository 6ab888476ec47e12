/*
 * Runs a Client over real loopback sockets against two kinds of peer: a TestServer for ordinary
 * traffic, and a ScriptedPeer that accepts the session and then misbehaves on the first call. The
 * failures of connections and calls must surface as ConnectionError, with its reason or exact text
 * checked, and an argument that cannot be encoded as ProtocolError. The scripted peer reads one
 * message, accepts, then reads one more, so a test using it has to connect, start a session and
 * call, in that order.
 */
#include "TestServer.h"

#include "rpc/ConnectionError.h"
#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/ProtocolError.h"
#include "rpc/RemoteError.h"
#include "rpc/detail/Asio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

using namespace pqv::rpc;
using namespace std::string_literals;
using ::testing::HasSubstr;

namespace {

// A loopback port where nobody listens: one the system just gave out and took back.
std::uint16_t freePort() {
    asio::io_context io;
    // Port 0 lets the system choose, and local_endpoint tells what it chose. The acceptor closes
    // on return, which is what makes a later connection to that port be refused.
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

// A server that accepts one connection, accepts its session and then does whatever the test says with the
// first call.
class ScriptedPeer {
public:
    using Script = std::function<void(asio::ip::tcp::socket& socket, const Message& call)>;

    // The acceptor is already listening when the thread starts, so port() is valid and a client
    // may connect at once, even before the thread reaches accept.
    explicit ScriptedPeer(Script script)
        : m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        m_thread = std::thread([this, script = std::move(script)] {
            asio::ip::tcp::socket socket(m_io);
            m_acceptor.accept(socket);
            // The session start is read only to take it off the stream. Its content is not
            // checked, so tests can use any object name, operator and secret.
            readMessage(socket);
            asio::write(socket,
                        asio::buffer(Frame::encode(Message::sessionAccepted().toVariant(), FrameLimits {})));
            // The socket belongs to the thread's function and closes when the script returns:
            // whatever the script wrote is followed by the end of the connection.
            script(socket, readMessage(socket));
        });
    }
    // Waits for the script to finish, because the thread uses this object's members. A test that
    // never connects or never calls would block here in accept or read.
    ~ScriptedPeer() { m_thread.join(); }

    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

    static void send(asio::ip::tcp::socket& socket, const Message& message) {
        asio::write(socket, asio::buffer(Frame::encode(message.toVariant(), FrameLimits {})));
    }

private:
    static Message readMessage(asio::ip::tcp::socket& socket) {
        Frame::Header header {};
        asio::read(socket, asio::buffer(header));
        // Sized beforehand because asio::read fills exactly the buffer it is given; an empty
        // string would read nothing.
        std::string body(Frame::bodySize(header, FrameLimits {}), '\0');
        asio::read(socket, asio::buffer(body));
        return Message::fromVariant(Frame::decodeBody(body, FrameLimits {}));
    }

    // Declared before the acceptor, which is built on it, and before the thread, which uses both.
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    std::thread m_thread;
};

// Makes a call that must fail and returns its ConnectionError for the test to inspect. Another
// type of exception passes through, and a call that succeeds ends in logic_error, so neither can
// be mistaken for the expected failure.
ConnectionError callAndCatch(Client& client, const std::string& method) {
    try {
        client.call(method, { "0001" });
    } catch (const ConnectionError& error) {
        return error;
    }
    throw std::logic_error("the call did not fail");
}

TEST(Client, refusedConnectionNamesHostAndPort) {
    const std::uint16_t port = freePort();
    Client client;
    try {
        client.connect("127.0.0.1", port);
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::Refused);
        EXPECT_EQ(std::string(error.what()),
                  "Não foi possível conectar ao servidor de aplicação em 127.0.0.1:" + std::to_string(port) +
                      ": conexão recusada.");
    }
    EXPECT_FALSE(client.isOpen());
}

TEST(Client, portZeroIsReportedAsMissing) {
    Client client;
    try {
        client.connect("127.0.0.1", 0);
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_STREQ(
            error.what(),
            "Não foi possível conectar ao servidor de aplicação em 127.0.0.1:0: porta não informada.");
    }
}

TEST(Client, callWithoutConnectionIsRefused) {
    Client client;
    try {
        client.call("Echo", {});
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::NotConnected);
        EXPECT_STREQ(error.what(), "Não há conexão com o servidor de aplicação.");
    }
}

TEST(Client, callOverItsTimeCloses) {
    TestServer server;
    const auto client = server.openClient();
    // Set after the client is opened, so on this client only the Sleep call below runs under the
    // short limit.
    client->setCallTimeout(std::chrono::milliseconds(100));
    try {
        client->call("Sleep", { 400 });
        FAIL();
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::TimedOut);
        EXPECT_EQ(std::string(error.what()),
                  "O servidor de aplicação em " + server.where() +
                      " não respondeu em 100 ms (chamada de Sleep); a conexão foi encerrada.");
    }
    EXPECT_FALSE(client->isOpen());
    // A late answer cannot be taken for the answer of a later call: the next call needs a new connection.
    EXPECT_EQ(server.openClient()->call("Echo", { 1 }), Variant(VariantArray { 1 }));
}

TEST(Client, defaultCallTimeoutIs30Seconds) {
    EXPECT_EQ(Client().callTimeout(), std::chrono::seconds(30));
}

TEST(Client, seesThatTheServerClosedAnIdleConnection) {
    ServerSettings settings;
    settings.idleTimeout = std::chrono::milliseconds(100);
    TestServer server(settings);
    const auto client = server.openClient();
    EXPECT_FALSE(client->serverHasClosed());
    bool closed = false;
    // Polls for up to 500 x 10 ms, about 5 seconds, and stops at the first sighting, so a slow
    // machine has ample time and a fast one does not wait.
    for (int attempt = 0; attempt < 500 && !closed; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        closed = client->serverHasClosed();
    }
    EXPECT_TRUE(closed);
    // Noticing the closure is enough to leave the client not open; no call had to fail first.
    EXPECT_FALSE(client->isOpen());
}

TEST(Client, callOnAConnectionClosedForIdlenessGivesTheServersReason) {
    ServerSettings settings;
    settings.idleTimeout = std::chrono::milliseconds(100);
    TestServer server(settings);
    const auto client = server.openClient();
    ASSERT_TRUE(server.waitForConnections(1));
    // Three times the idle limit, so that the server has given up on the connection before the
    // call is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const ConnectionError error = callAndCatch(*client, "Echo");
    // The reason reached the client unless the server was quicker to close than the call to be written.
    if (error.reason() == ConnectionError::Reason::ClosedByServer) {
        EXPECT_THAT(error.what(), HasSubstr("sem atividade"));
    } else {
        EXPECT_EQ(error.reason(), ConnectionError::Reason::Lost);
    }
}

TEST(Client, connectionLostDuringACallNamesTheCall) {
    // The script runs only after the call was read whole, so the connection drops while the client
    // waits for the answer, and the error can name the call.
    ScriptedPeer peer([](asio::ip::tcp::socket& socket, const Message&) { socket.close(); });
    Client client;
    client.connect("127.0.0.1", peer.port());
    client.startSession("x", "op", "s");
    const ConnectionError error = callAndCatch(client, "GetOrca");
    EXPECT_EQ(error.reason(), ConnectionError::Reason::Lost);
    EXPECT_EQ(std::string(error.what()),
              "A conexão com o servidor de aplicação em 127.0.0.1:" + std::to_string(peer.port()) +
                  " foi perdida (chamada de GetOrca).");
    EXPECT_FALSE(client.isOpen());
}

TEST(Client, answerToAnotherCallIsABadAnswer) {
    ScriptedPeer peer([](asio::ip::tcp::socket& socket, const Message& call) {
        // A well-formed answer with the wrong id: if the call went out as 1, the answer says 2.
        // The client must compare ids rather than accept the next answer to arrive, and must drop
        // the connection.
        ScriptedPeer::send(socket, Message::answer(call.id() + 1, "outra"));
    });
    Client client;
    client.connect("127.0.0.1", peer.port());
    client.startSession("x", "op", "s");
    const ConnectionError error = callAndCatch(client, "GetResposta");
    EXPECT_EQ(error.reason(), ConnectionError::Reason::BadAnswer);
    EXPECT_THAT(error.what(), HasSubstr("não responde à chamada de GetResposta."));
    EXPECT_FALSE(client.isOpen());
}

TEST(Client, garbageFromTheServerIsABadAnswer) {
    ScriptedPeer peer([](asio::ip::tcp::socket& socket, const Message&) {
        // The header announces 2 bytes and 2 follow, so the frame is complete and just its value
        // is unreadable. The s suffix keeps the leading zero bytes and leaves out the literal's
        // terminator.
        asio::write(socket, asio::buffer("\0\0\0\x02\xc1\xc1"s));
    });
    Client client;
    client.connect("127.0.0.1", peer.port());
    client.startSession("x", "op", "s");
    const ConnectionError error = callAndCatch(client, "GetResposta");
    EXPECT_EQ(error.reason(), ConnectionError::Reason::BadAnswer);
    EXPECT_THAT(error.what(), HasSubstr("Resposta inválida do servidor de aplicação em 127.0.0.1:"));
}

TEST(Client, answerOverTheClientsLimitIsRefusedBeforeReadingIt) {
    ScriptedPeer peer([](asio::ip::tcp::socket& socket, const Message&) {
        // Only a header is sent: 0x10000000 is 256 MiB, over the default 64 MiB. A client that
        // went on to read the body would find the connection ended and report Lost, so BadAnswer
        // shows that the header alone was enough.
        asio::write(socket, asio::buffer("\x10\0\0\0"s));
    });
    Client client;
    client.connect("127.0.0.1", peer.port());
    client.startSession("x", "op", "s");
    const ConnectionError error = callAndCatch(client, "GetOrca");
    EXPECT_EQ(error.reason(), ConnectionError::Reason::BadAnswer);
    EXPECT_THAT(error.what(), HasSubstr("excede o limite"));
}

TEST(Client, textThatIsNotUtf8IsRefusedBeforeSendingAndTheConnectionStays) {
    TestServer server;
    const auto client = server.openClient();
    // 0xe9 on its own starts a UTF-8 sequence that never ends. As encoding fails before anything
    // is written, the stream is still in step and the same connection serves the next call.
    EXPECT_THROW(client->call("Echo", { "\xe9" }), ProtocolError);
    EXPECT_TRUE(client->isOpen());
    EXPECT_EQ(client->call("Echo", { "é" }), Variant(VariantArray { "é" }));
}

} // namespace
