#pragma once

#include <string>
#include <string_view>

namespace pqv::appserver {

// The tokens of the customers' survey links and the random values of the survey page: 32 bytes of
// libsodium's generator, written in URL-safe base64 without padding (43 characters). The store keeps only
// a token's hash; a look-up hashes what the link carries and finds the link by that hash. Tokens carry 256
// bits of chance, so a fast hash is enough: there is nothing to guess from it.
class LinkToken {
public:
    static constexpr std::size_t textLength = 43;

    // A new random token.
    static std::string generate();
    // True when the text has the form of a token (43 URL-safe base64 characters); anything else is never
    // looked up.
    static bool wellFormed(std::string_view text);
    // The hash kept for a token: BLAKE2b of 32 bytes, 64 hexadecimal digits.
    static std::string hash(std::string_view token);
    // What a log line may show of a link: the first 8 digits of its hash.
    static std::string logPrefix(std::string_view tokenHash);
    // A short digest of any text (BLAKE2b of 16 bytes, 32 hexadecimal digits), for telling whether a
    // value changed.
    static std::string digest(std::string_view text);
    // True when the two texts are equal, in a time that depends only on their lengths.
    static bool equal(std::string_view a, std::string_view b);
};

} // namespace pqv::appserver
