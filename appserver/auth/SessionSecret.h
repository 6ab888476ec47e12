#pragma once

#include <string>

namespace pqv::appserver {

// Session secrets of operators: generated at random, kept only as a salted, memory-hard hash (Argon2id
// through libsodium's crypto_pwhash_str), and checked against that hash.
class SessionSecret {
public:
    // A new random secret of 32 bytes, written as 64 hexadecimal digits.
    static std::string generate();
    // The hash text to store for the secret.
    static std::string hash(const std::string& secret);
    // True when the secret is the one the hash was made from. A malformed hash never matches.
    static bool matches(const std::string& secret, const std::string& storedHash);
    // Does the work of matches() against a hash that no secret has, and is false: an operator the store
    // does not know is answered in the same time as a wrong secret.
    static bool matchesNone(const std::string& secret);
};

} // namespace pqv::appserver
