/*
 * Checks that SessionSecret generates random hexadecimal secrets, and that its salted Argon2id
 * hashes accept the secret they were made from and refuse a longer, empty or unrelated one.
 */
#include "appserver/auth/SessionSecret.h"

#include <gtest/gtest.h>

namespace pqv::appserver {
namespace {

TEST(SessionSecretTest, GeneratedSecretsAreLongRandomAndDistinct) {
    const auto first = SessionSecret::generate();
    const auto second = SessionSecret::generate();
    // 64 hexadecimal digits carry 32 bytes, as one byte takes two digits.
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
}

TEST(SessionSecretTest, HashMatchesOnlyItsSecretAndHoldsNoCopyOfIt) {
    const std::string secret = SessionSecret::generate();
    const std::string hash = SessionSecret::hash(secret);
    EXPECT_EQ(hash.find(secret), std::string::npos);
    // Searching backwards from position 0 can match only there, so this tests the prefix.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(SessionSecret::matches(secret, hash));
    EXPECT_FALSE(SessionSecret::matches(secret + "0", hash));
    EXPECT_FALSE(SessionSecret::matches("", hash));
    // The same secret hashes differently each time (salted), and both hashes match it.
    const std::string again = SessionSecret::hash(secret);
    EXPECT_NE(again, hash);
    EXPECT_TRUE(SessionSecret::matches(secret, again));
}

TEST(SessionSecretTest, MalformedOrEmptyHashNeverMatches) {
    // The third hash starts like a real one but breaks off among its parameters.
    for (const std::string& hash :
         { std::string(), std::string("segredo"), std::string("$argon2id$v=19$m=1"), std::string(500, 'x') })
        EXPECT_FALSE(SessionSecret::matches("segredo", hash)) << hash;
}

} // namespace
} // namespace pqv::appserver
