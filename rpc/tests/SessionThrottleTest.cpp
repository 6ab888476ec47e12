/*
 * Checks how failed session attempts are counted per operator and per peer, and when further ones
 * are refused. The first three tests drive SessionThrottle directly, calling admit() before each
 * record(). The last runs a TestServer under the same rules to see that the refusal comes before
 * the secret is examined.
 */
#include "TestServer.h"

#include "rpc/ConnectionError.h"
#include "rpc/SessionThrottle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

using namespace pqv::rpc;
using ::testing::HasSubstr;
using ::testing::Optional;

namespace {

// Delays long enough that no test outlives them.
SessionThrottle::Rules strictRules() {
    SessionThrottle::Rules rules;
    rules.perOperator = { 3, std::chrono::minutes(1), std::chrono::minutes(5) };
    rules.perPeer = { 2, std::chrono::minutes(1), std::chrono::minutes(5) };
    return rules;
}

// Each attempt must still be admitted, so `times` may run up to a limit but not past it. A failed
// ASSERT leaves this helper, not the calling test.
void fail(SessionThrottle& throttle, const std::string& op, const std::string& peer, int times) {
    for (int k = 0; k < times; ++k) {
        ASSERT_FALSE(throttle.admit(op, peer).has_value()) << op << " " << peer << " " << k;
        throttle.record(op, peer, false);
    }
}

TEST(SessionThrottle, peerIsHeldBackAfterItsFreeFailuresWhateverOperatorItNames) {
    SessionThrottle throttle(strictRules());
    fail(throttle, "ANA", "10.0.0.1", 1);
    fail(throttle, "BETO", "10.0.0.1", 1);
    EXPECT_THAT(throttle.admit("CARLA", "10.0.0.1"), Optional(HasSubstr("Muitas tentativas")));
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

// Without the reset, the two failures would add up to the peer's limit of 2 and the last admit()
// would be refused.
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
    // The authentication callback adds an entry on each run, so 2 means the third attempt, made
    // with the right secret, never reached it.
    EXPECT_EQ(server.presented().size(), 2u);
}

} // namespace
