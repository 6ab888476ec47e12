// Who the server takes in and for how long: a connection must start its session in time and send each
// frame whole in time; connections without a session have a budget of their own, so that silent or slow
// peers cannot lock out an operator with the right secret.
#include "RawSession.h"
#include "TestServer.h"

#include "rpc/Frame.h"
#include "rpc/Message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace pqv::rpc;
using namespace std::string_literals;
using ::testing::HasSubstr;

namespace {

std::string closingReason(RawConnection& raw) {
    const auto notice = raw.readMessage();
    if (!notice) {
        return "(closed without a reason)";
    }
    const Message closing = Message::fromVariant(*notice);
    return closing.kind() == Message::Kind::Closing ? *closing.error() : "(not a closing message)";
}

// Sends one byte of `bytes` every 50 ms from a thread of its own until they are all sent or the server has
// closed, as a peer that keeps a connection busy on purpose.
class Trickle {
public:
    Trickle(RawConnection& raw, std::string bytes)
        : m_thread([&raw, bytes = std::move(bytes), this] {
            for (char byte : bytes) {
                if (m_stop) {
                    return;
                }
                try {
                    raw.sendBytes(std::string(1, byte));
                } catch (const std::exception&) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }) {}
    ~Trickle() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

ServerSettings shortDeadlines() {
    ServerSettings settings;
    settings.sessionStartTimeout = std::chrono::milliseconds(300);
    settings.frameTimeout = std::chrono::milliseconds(300);
    return settings;
}

TEST(ServerAdmission, silentConnectionIsClosedWhenItsSessionDoesNotStartInTime) {
    TestServer server(shortDeadlines());
    RawConnection raw(server.port());
    EXPECT_EQ(closingReason(raw), "A sessão não foi iniciada em 300 ms; a conexão foi encerrada.");
    EXPECT_TRUE(raw.waitForClose());
}

TEST(ServerAdmission, sessionStartSentByteByByteIsClosedAtTheSessionDeadline) {
    ServerSettings settings = shortDeadlines();
    settings.frameTimeout = std::chrono::seconds(60);
    TestServer server(settings);
    RawConnection raw(server.port());
    // A session start of about two seconds, each byte in time for the idle limit.
    const Trickle trickle(raw, Frame::encode(sessionStartOf(), FrameLimits {}));
    EXPECT_THAT(closingReason(raw), HasSubstr("A sessão não foi iniciada em 300 ms"));
}

TEST(ServerAdmission, frameSentByteByByteAfterTheSessionIsClosedAtTheFrameDeadline) {
    TestServer server(shortDeadlines());
    RawConnection raw(server.port());
    startRawSession(raw);
    const Trickle trickle(raw, frameOf("\x94\x00\x01\xa4"
                                       "Echo\x91\xda\x00\x64"s +
                                       std::string(100, 'x')));
    EXPECT_EQ(closingReason(raw), "A mensagem não chegou inteira em 300 ms; a conexão foi encerrada.");
}

TEST(ServerAdmission, startedSessionIsNotBoundByTheSessionDeadline) {
    TestServer server(shortDeadlines());
    const auto client = server.openClient();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(client->call("WhoAmI", {}), Variant("0042"));
}

TEST(ServerAdmission, silentConnectionsDoNotLockOutOperators) {
    ServerSettings settings;
    settings.maxConnections = 8;
    settings.maxConnectionsBeforeSession = 4;
    TestServer server(settings);
    const auto loggedIn = server.openClient();
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int k = 0; k < 12; ++k) {
        silent.push_back(std::make_unique<RawConnection>(server.port()));
    }
    // The oldest silent ones made room for the later ones, and were told why.
    EXPECT_THAT(closingReason(*silent.front()),
                HasSubstr("atingiu o limite de 4 conexões sem sessão iniciada"));
    EXPECT_EQ(loggedIn->call("WhoAmI", {}), Variant("0042"));
    const auto newcomer = server.openClient();
    EXPECT_EQ(newcomer->call("Echo", { "entrei" }), Variant(VariantArray { "entrei" }));
    EXPECT_LE(server.server().connectionCount(), 8u);
}

TEST(ServerAdmission, aConnectionClosedToMakeRoomUnderTheCapIsToldThatCap) {
    ServerSettings settings;
    settings.maxConnections = 3;
    TestServer server(settings);
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int k = 0; k < 4; ++k) {
        silent.push_back(std::make_unique<RawConnection>(server.port()));
    }
    // Far from the 64 without a session: the cap of 3 connections is what made the room.
    EXPECT_EQ(closingReason(*silent.front()),
              "O servidor de aplicação atingiu o limite de 3 conexões simultâneas; esta conexão, ainda sem "
              "sessão iniciada, foi encerrada para dar lugar a outra.");
}

TEST(ServerAdmission, connectionsOverTheCapAreToldWithoutTakingASlot) {
    ServerSettings settings;
    settings.maxConnections = 2;
    TestServer server(settings);
    auto first = server.openClient();
    const auto second = server.openClient();
    for (int k = 0; k < 5; ++k) {
        RawConnection refused(server.port());
        EXPECT_EQ(closingReason(refused),
                  "O servidor de aplicação atingiu o limite de 2 conexões simultâneas.");
    }
    EXPECT_EQ(server.server().connectionCount(), 2u);
    first.reset();
    ASSERT_TRUE(server.waitForConnections(1));
    EXPECT_EQ(server.openClient()->call("WhoAmI", {}), Variant("0042"));
    EXPECT_EQ(second->call("WhoAmI", {}), Variant("0042"));
}

} // namespace
