/*
 * Checks how failed session starts hold back later ones, first on a SessionThrottle by itself and
 * then through a running server. A caller asks admit before a check and reports the outcome with
 * record, and later answers of admit and turn depend on those outcomes. Turn spaces out the checks
 * of addresses not yet known and puts known ones ahead. The server tests read the secrets that
 * reached the authentication callback, which shows which checks ran and in what order.
 */
#include "TestServer.h"

#include "rpc/ConnectionError.h"
#include "rpc/SessionThrottle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace pqv::rpc;
using ::testing::HasSubstr;
using ::testing::Optional;

namespace {

// Delays long enough that no test outlives them.
SessionThrottle::Rules strictRules() {
    SessionThrottle::Rules rules;
    // The allowances differ on purpose: a peer is held back after 2 failures and an operator after
    // 3, so a test can reach one limit while staying below the other.
    rules.perOperator = { 3, std::chrono::minutes(1), std::chrono::minutes(5) };
    rules.perPeer = { 2, std::chrono::minutes(1), std::chrono::minutes(5) };
    return rules;
}

void fail(SessionThrottle& throttle, const std::string& op, const std::string& peer, int times) {
    for (int k = 0; k < times; ++k) {
        // Each failure must first be admitted, so `times` has to stay within what both allowances
        // still permit. A fatal assertion leaves this helper but not the test that called it.
        ASSERT_FALSE(throttle.admit(op, peer).has_value()) << op << " " << peer << " " << k;
        throttle.record(op, peer, false);
    }
}

TEST(SessionThrottle, peerIsHeldBackAfterItsFreeFailuresWhateverOperatorItNames) {
    SessionThrottle throttle(strictRules());
    // Two operators with one failure each stay below their limit of 3, so the refusal that follows
    // can come from the peer's count of 2 alone.
    fail(throttle, "ANA", "10.0.0.1", 1);
    fail(throttle, "BETO", "10.0.0.1", 1);
    EXPECT_THAT(throttle.admit("CARLA", "10.0.0.1"), Optional(HasSubstr("Muitas tentativas")));
    // A refused admit does not count as a failure: asked a second time, the wait is still the
    // first delay of one minute.
    EXPECT_THAT(throttle.admit("CARLA", "10.0.0.1"), Optional(HasSubstr("tente novamente em 60 s")));
    EXPECT_FALSE(throttle.admit("CARLA", "10.0.0.2").has_value());
}

TEST(SessionThrottle, operatorGuessedFromManyPeersIsHeldBackForThosePeersOnly) {
    SessionThrottle throttle(strictRules());
    // One failure each from three peers: each peer is within its allowance, the operator is not.
    fail(throttle, "ANA", "10.0.0.1", 1);
    fail(throttle, "ANA", "10.0.0.2", 1);
    fail(throttle, "ANA", "10.0.0.3", 1);
    EXPECT_THAT(throttle.admit("ANA", "10.0.0.1"), Optional(HasSubstr("Muitas tentativas")));
    EXPECT_FALSE(throttle.admit("BETO", "10.0.0.1").has_value());
    // The rightful operator on a machine that never failed is not locked out.
    EXPECT_FALSE(throttle.admit("ANA", "10.0.0.9").has_value());
}

TEST(SessionThrottle, successClearsTheRecordOfItsOperatorAndPeer) {
    SessionThrottle throttle(strictRules());
    fail(throttle, "ANA", "10.0.0.1", 1);
    ASSERT_FALSE(throttle.admit("ANA", "10.0.0.1").has_value());
    throttle.record("ANA", "10.0.0.1", true);
    fail(throttle, "ANA", "10.0.0.1", 1);
    EXPECT_FALSE(throttle.admit("ANA", "10.0.0.1").has_value());
}

TEST(SessionThrottle, serverRefusesAHeldBackPeerAtOnceWithoutCheckingItsSecret) {
    ServerSettings settings;
    settings.sessionThrottle = strictRules();
    settings.sessionThreads = 1;
    TestServer server(settings);
    for (int k = 0; k < 2; ++k)
        EXPECT_THROW(server.openClient(TestServer::GoodOperator, "errada"), ConnectionError);
    try {
        server.openClient();
        ADD_FAILURE() << "a held-back peer was let in";
    } catch (const ConnectionError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Muitas tentativas de início de sessão sem sucesso"));
    }
    // Still two entries: the third start was answered before the authentication callback saw its
    // secret.
    EXPECT_EQ(server.presented().size(), 2u);
}

TEST(SessionThrottle, addressesNotKnownTakeTurnsWithinTheBudgetAndAreRefusedBeyondItsLongestWait) {
    SessionThrottle::Rules rules;
    // Ten checks a second put turns 100 ms apart. With a longest wait of 1 s, turns 0 to 10 fall
    // between 0 and 1000 ms and are granted, while the twelfth would fall at 1100 ms and is
    // refused. This relies on the loop taking less than 100 ms.
    rules.unknownChecksPerSecond = 10;
    rules.longestTurnWait = std::chrono::seconds(1);
    SessionThrottle throttle(rules);
    const auto start = SessionThrottle::Clock::now();
    for (int k = 0; k <= 10; ++k) {
        const auto turn = throttle.turn("10.0.1." + std::to_string(k));
        ASSERT_TRUE(turn.has_value()) << k;
        EXPECT_FALSE(turn->ahead);
        // `start` was read before the first turn, so these are lower bounds that hold however
        // slowly the loop runs.
        EXPECT_GE(turn->at, start + k * std::chrono::milliseconds(100)) << k;
    }
    EXPECT_FALSE(throttle.turn("10.0.1.99").has_value());
    EXPECT_THAT(SessionThrottle::busyRefusal, HasSubstr("tentativas de início de sessão demais"));
}

TEST(SessionThrottle, anAddressThatStartedASessionIsCheckedAheadUntilItKeepsFailing) {
    SessionThrottle::Rules rules = strictRules();
    // At one check a second, the thirty strangers below book about 30 s ahead, well within the
    // minute allowed, so their turns are granted.
    rules.unknownChecksPerSecond = 1;
    rules.longestTurnWait = std::chrono::minutes(1);
    SessionThrottle throttle(rules);
    ASSERT_FALSE(throttle.admit("ANA", "10.0.0.1").has_value());
    throttle.record("ANA", "10.0.0.1", true);
    // The budget's turns are taken far ahead by others.
    for (int k = 0; k < 30; ++k)
        ASSERT_TRUE(throttle.turn("10.0.1." + std::to_string(k)).has_value());
    const auto now = SessionThrottle::Clock::now();
    const auto known = throttle.turn("10.0.0.1");
    ASSERT_TRUE(known.has_value());
    EXPECT_TRUE(known->ahead);
    // A stranger would be given a turn about 30 s from now, so a bound of one second proves that
    // the queue was passed by.
    EXPECT_LE(known->at, now + std::chrono::seconds(1));
    // Any operator from it: the address is what is known. Failing past its free failures, it waits like
    // the others.
    fail(throttle, "BETO", "10.0.0.1", 1);
    EXPECT_TRUE(throttle.turn("10.0.0.1")->ahead);
    fail(throttle, "BETO", "10.0.0.1", 1);
    // The second failure reaches the peer's allowance of 2, and the address loses its place ahead.
    // Its turn now falls behind the thirty booked ones but still within the minute, so there is a
    // value to read.
    EXPECT_FALSE(throttle.turn("10.0.0.1")->ahead);
}

// Guessers from many addresses, each one try, queue for the one session thread; the rightful operator from
// an address that has started a session before comes after them all and is checked first.
TEST(SessionThrottle, serverChecksAKnownAddressAheadOfGuessersFromNewAddresses) {
    ServerSettings settings;
    settings.sessionThreads = 1;
    TestServer server(settings);
    const auto from = [&](const std::string& address, const std::string& op, const std::string& secret) {
        Client client;
        // Binding to different addresses of the loopback range makes the server see separate
        // peers, although all clients run on one machine.
        client.setLocalAddress(address);
        client.connect("127.0.0.1", server.port());
        client.startSession(TestServer::ObjectName, op, secret);
    };
    from("127.0.0.2", TestServer::GoodOperator, TestServer::GoodSecret);
    std::vector<std::thread> tries;
    // Holds the one session thread.
    tries.emplace_back(
        [&] { EXPECT_THROW(from("127.0.0.3", TestServer::HeldOperator, "x"), ConnectionError); });
    // The guessers may start only once the single session thread is occupied; otherwise some would
    // be checked at once instead of queuing.
    ASSERT_TRUE(server.waitUntilHeld(1));
    const auto waitFor = [&](std::size_t checks) {
        // Polls for up to 2000 * 5 ms = 10 s.
        for (int k = 0; k < 2000 && server.server().sessionChecksWaiting() < checks; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return server.server().sessionChecksWaiting() >= checks;
    };
    constexpr int guessers = 20;
    for (int k = 0; k < guessers; ++k)
        tries.emplace_back([&, k] {
            EXPECT_THROW(from("127.0.1." + std::to_string(k + 1), TestServer::GoodOperator, "adivinha"),
                         ConnectionError);
        });
    // All twenty guesses must be waiting before the known address arrives, or its being checked
    // first would prove nothing about overtaking.
    ASSERT_TRUE(waitFor(guessers));
    tries.emplace_back(
        [&] { EXPECT_NO_THROW(from("127.0.0.2", TestServer::GoodOperator, TestServer::GoodSecret)); });
    ASSERT_TRUE(waitFor(guessers + 1));
    server.release();
    for (auto& t : tries)
        t.join();
    const auto presented = server.presented();
    // 23 entries: the opening success, the held check, twenty guesses and the known address.
    ASSERT_EQ(presented.size(), 2u + guessers + 1);
    EXPECT_EQ(presented[1], std::string(TestServer::HeldOperator) + "/x");
    // Index 2 is the first check after the held one, so the last to arrive was served before all
    // twenty guesses.
    EXPECT_EQ(presented[2], std::string(TestServer::GoodOperator) + "/" + TestServer::GoodSecret);
}

} // namespace
