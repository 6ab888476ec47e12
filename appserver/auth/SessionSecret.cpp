/*
 * Makes random secrets, hashes them for storage and checks a given secret against a stored hash.
 * matchesNone goes through matches, so an unknown operator costs the same verification.
 */
#include "appserver/auth/SessionSecret.h"

#include "appserver/auth/Sodium.h"

#include <stdexcept>

namespace pqv::appserver {

std::string SessionSecret::generate() {
    initializeSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    std::string secret(hex);
    sodium_memzero(hex, sizeof hex);
    return secret;
}

std::string SessionSecret::hash(const std::string& secret) {
    initializeSodium();
    char text[crypto_pwhash_STRBYTES];
    // Each call draws a new salt and writes it into the text with the cost limits, so two hashes
    // of one secret differ and matches has to verify instead of comparing texts.
    if (crypto_pwhash_str(text, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Memória insuficiente para calcular o hash do segredo da sessão");
    return text;
}

bool SessionSecret::matches(const std::string& secret, const std::string& storedHash) {
    initializeSodium();
    // The verifier takes a NUL-terminated text, so the longest one let through leaves room for the
    // NUL within crypto_pwhash_STRBYTES.
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(storedHash.c_str(), secret.data(), secret.size()) == 0;
}

bool SessionSecret::matchesNone(const std::string& secret) {
    // Made once, from a secret that is thrown away.
    static const std::string nobodysHash = hash(generate());
    matches(secret, nobodysHash);
    return false;
}

} // namespace pqv::appserver
