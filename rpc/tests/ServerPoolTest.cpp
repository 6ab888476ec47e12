/*
 * Exercises how the server shares work among its threads for connections, calls and session
 * checks, with pools small enough that one held call or check fills them. A test usually parks
 * work in the server with the Hold method or the held operator, waits until the server reports it
 * held, provokes the situation of interest, and then releases it. That wait must come before the
 * next step, or the pool might still be free when the test relies on it being full. Raw
 * connections are used where a test must send without waiting for the answer.
 */
#include "RawConnection.h"
#include "TestServer.h"

#include "rpc/ConnectionError.h"
#include "rpc/Frame.h"
#include "rpc/Message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace pqv::rpc;
using ::testing::HasSubstr;

namespace {

ServerSettings pooled(unsigned ioThreads, unsigned callThreads, unsigned sessionThreads) {
    ServerSettings settings;
    settings.threads = ioThreads;
    settings.callThreads = callThreads;
    settings.sessionThreads = sessionThreads;
    return settings;
}

// Leaves the answer unread, so a test can go on while the check of this session is still held; the
// caller takes the answer later with nextMessage().
void startRawSession(RawConnection& raw, const std::string& operatorCode = TestServer::GoodOperator) {
    raw.sendMessage(
        Message::sessionStart(TestServer::ObjectName, operatorCode, TestServer::GoodSecret).toVariant());
}

// Throws instead of asserting, because a fatal assertion can stand only in a function returning
// void and this one returns the message.
Message nextMessage(RawConnection& raw) {
    const auto answer = raw.readMessage();
    if (!answer)
        throw std::runtime_error("the server closed the connection");
    return Message::fromVariant(*answer);
}

// Starts the sessions of both connections, and a call of the first that holds the one call thread.
void holdTheOneCallThread(TestServer& server, RawConnection& running, RawConnection& waiting) {
    // Both sessions are opened before the call is held, so the waiting connection has nothing left
    // to do but send its call. A failed assertion here leaves only this helper, which is why
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    for (RawConnection* raw : { &running, &waiting }) {
        startRawSession(*raw);
        ASSERT_EQ(nextMessage(*raw).kind(), Message::Kind::SessionAnswer);
    }
    running.sendMessage(Message::call(1, "Hold", {}).toVariant());
    // From here on the pool is full, provided that the server was built with a single call thread.
    ASSERT_TRUE(server.waitUntilHeld(1));
}

TEST(ServerPools, callsOfOneConnectionKeepTheirOrderOnAPoolOfManyThreads) {
    TestServer server(pooled(2, 4, 1));
    RawConnection raw(server.port());
    startRawSession(raw);
    ASSERT_EQ(nextMessage(raw).kind(), Message::Kind::SessionAnswer);
    std::string batch;
    // The sleeps passed with these names are 40, 30, 20, 10 and 0 ms. If the four call threads
    // overlapped the calls of this connection, "d" would be recorded before "a".
    const std::vector<std::string> names { "a", "b", "c", "d", "e" };
    for (std::size_t k = 0; k < names.size(); ++k)
        batch += Frame::encode(Message::call(static_cast<std::int64_t>(k + 1), "Record",
                                             { names[k], static_cast<std::int64_t>(40 - 10 * k) })
                                   .toVariant(),
                               FrameLimits {});
    raw.sendBytes(batch);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const Message answer = nextMessage(raw);
        EXPECT_EQ(answer.id(), static_cast<std::int64_t>(k + 1));
        EXPECT_EQ(answer.result(), Variant(names[k]));
    }
    // Answers could be put in order after the fact; the record shows the order in which the calls
    // really ran.
    EXPECT_EQ(server.recorded(), names);
}

TEST(ServerPools, aSessionCheckThatTakesLongHoldsUpNoCallOfAnOpenSession) {
    // One thread for connections and one for session checks: the held check must not take the former.
    TestServer server(pooled(1, 1, 1));
    // This session must be open before the check is held, since its own check needs the same
    // single session thread.
    const auto open = server.openClient();
    RawConnection held(server.port());
    startRawSession(held, TestServer::HeldOperator);
    ASSERT_TRUE(server.waitUntilHeld(1));
    // The held check is still unanswered here, so an answer to this call proves that neither the
    // connection thread nor the call thread is stuck behind it.
    EXPECT_EQ(open->call("Echo", { 7 }), Variant(VariantArray { 7 }));
    server.release();
    EXPECT_EQ(nextMessage(held).kind(), Message::Kind::SessionAnswer);
}

TEST(ServerPools, loginsBeyondThePoolWaitTheirTurnAndNoneIsRefused) {
    TestServer server(pooled(2, 2, 1));
    std::vector<std::future<Variant>> logins;
    // Twelve logins compete for one session thread, so up to eleven can be waiting; each future
    // rethrows a refusal from get() and fails the test.
    for (int k = 0; k < 12; ++k)
        logins.push_back(
            std::async(std::launch::async, [&server] { return server.openClient()->call("WhoAmI", {}); }));
    for (auto& login : logins)
        EXPECT_EQ(login.get(), Variant(TestServer::GoodOperator));
}

TEST(ServerPools, sessionStartsBeingCheckedAreNotTakenForSilentPeers) {
    // Room for 2 connections without a session; 5 session starts whose checks take long.
    ServerSettings settings = pooled(2, 1, 5);
    settings.maxConnectionsBeforeSession = 2;
    TestServer server(settings);
    std::vector<std::unique_ptr<RawConnection>> starting;
    for (long k = 1; k <= 5; ++k) {
        starting.push_back(std::make_unique<RawConnection>(server.port()));
        startRawSession(*starting.back(), TestServer::HeldOperator);
        // Waiting for the k-th check to be held fixes the order: when the third connection
        // arrives, two are already being checked and the limit of 2 is reached.
        ASSERT_TRUE(server.waitUntilHeld(k));
    }
    server.release();
    // Each gets the answer of its check, none a notice that its room was taken.
    for (auto& raw : starting) {
        const Message answer = nextMessage(*raw);
        EXPECT_EQ(answer.kind(), Message::Kind::SessionAnswer);
    }
}

TEST(ServerPools, stopAnswersTheCallInProgressAndTellsTheCallsNotStartedThatTheServerIsStopping) {
    TestServer server(pooled(2, 1, 1));
    RawConnection running(server.port());
    RawConnection waiting(server.port());
    ASSERT_NO_FATAL_FAILURE(holdTheOneCallThread(server, running, waiting));
    // The one call thread is taken: this call has arrived and waits.
    waiting.sendMessage(Message::call(2, "Echo", { 1 }).toVariant());
    // The call is released further down on this thread, so a stop() that waits for it needs a
    // thread of its own or the test would never get there.
    auto stopped = std::async(std::launch::async, [&server] { server.server().stop(); });

    // This notice is read before the release, which shows that the waiting connection is told at
    // once and not after the call in progress ends.
    const Message notice = nextMessage(waiting);
    ASSERT_EQ(notice.kind(), Message::Kind::Closing);
    EXPECT_THAT(*notice.error(), HasSubstr("está sendo encerrado"));
    EXPECT_TRUE(waiting.waitForClose());

    server.release();
    const Message answer = nextMessage(running);
    EXPECT_EQ(answer.kind(), Message::Kind::Answer);
    EXPECT_EQ(answer.result(), Variant("solto"));
    // The order matters: the running call gets its result first, and the closing notice follows it
    // on the same connection.
    EXPECT_EQ(nextMessage(running).kind(), Message::Kind::Closing);
    EXPECT_TRUE(running.waitForClose());
    stopped.get();
}

TEST(ServerPools, callThatWaitedForAWorkerPastItsDeadlineIsRefusedWithoutRunningAndTheConnectionGoesOn) {
    ServerSettings settings = pooled(2, 1, 1);
    settings.callDeadline = std::chrono::milliseconds(1000);
    TestServer server(settings);
    RawConnection running(server.port());
    RawConnection waiting(server.port());
    ASSERT_NO_FATAL_FAILURE(holdTheOneCallThread(server, running, waiting));
    // The one call thread is taken: this call arrives and waits, until well past its deadline.
    waiting.sendMessage(Message::call(2, "Record", { "atrasada", 0 }).toVariant());
    // Polls for up to about 10 seconds (2000 times 5 ms) until the call is queued. The deadline
    // can be slept through only once the call is known to have arrived.
    for (int attempt = 0; attempt < 2000 && server.server().callsWaiting() < 1; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.server().callsWaiting(), 1u);
    // The call was already waiting before this sleep of a whole deadline, so it is overdue when
    // the release frees the thread.
    std::this_thread::sleep_for(settings.callDeadline);
    server.release();
    EXPECT_EQ(nextMessage(running).result(), Variant("solto"));

    const Message refused = nextMessage(waiting);
    EXPECT_EQ(refused.id(), 2);
    ASSERT_TRUE(refused.error().has_value());
    EXPECT_EQ(*refused.error(),
              "A chamada Record esperou no servidor de aplicação além do prazo de 1 s e não "
              "foi executada; nada foi gravado. Tente novamente.");
    // An empty record proves that the refused call did not run, which its error text promises to
    // the user.
    EXPECT_TRUE(server.recorded().empty());
    EXPECT_THAT(server.calls(), ::testing::Contains("Record erro: " + *refused.error()));
    // A call that arrives now is run.
    waiting.sendMessage(Message::call(3, "Record", { "a tempo", 0 }).toVariant());
    EXPECT_EQ(nextMessage(waiting).result(), Variant("a tempo"));
    EXPECT_EQ(server.recorded(), std::vector<std::string> { "a tempo" });
}

TEST(ServerPools, stopThatOverrunsItsDeadlineTellsTheRunningCallsToGiveUp) {
    ServerSettings settings = pooled(1, 1, 1);
    settings.stopDeadline = std::chrono::milliseconds(200);
    TestServer server(settings);
    std::atomic<bool> overdue { false };
    // The test body releases the held call only from this callback, so the stop depends on the
    // deadline of 200 ms passing and the callback being made.
    server.server().onStopOverdue = [&] {
        overdue = true;
        server.release();
    };
    RawConnection raw(server.port());
    startRawSession(raw);
    ASSERT_EQ(nextMessage(raw).kind(), Message::Kind::SessionAnswer);
    raw.sendMessage(Message::call(1, "Hold", {}).toVariant());
    ASSERT_TRUE(server.waitUntilHeld(1));
    server.server().stop();
    EXPECT_TRUE(overdue);
}

TEST(ServerPools, clientIsToldInPortugueseThatTheServerIsStopping) {
    // Runs with callThreads at 0 and at 2, so that the client gets the same text with either
    // setting.
    for (unsigned callThreads : { 0u, 2u }) {
        auto server = std::make_unique<TestServer>(pooled(2, callThreads, 1));
        const auto client = server->openClient();
        server->server().stop();
        try {
            // stop() has already returned, so the error must carry the reason the server gave and
            // not just report a broken connection.
            client->call("Echo", {});
            ADD_FAILURE() << "the call went through a stopped server";
        } catch (const ConnectionError& error) {
            EXPECT_THAT(error.what(), HasSubstr("O servidor de aplicação está sendo encerrado"));
        }
    }
}

} // namespace
