/*
 * Draws random tokens and turns texts into hexadecimal BLAKE2b hashes through libsodium. A token's
 * hash and a digest share hexHash and differ only in length, 32 or 16 bytes before hex. The
 * functions that draw or hash start the library themselves, so callers need no set-up.
 */
#include "appserver/auth/LinkToken.h"

#include "appserver/auth/Sodium.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::appserver {

namespace {

// bytes must stay within libsodium's 16 to 64; the upper end is what both buffers are sized for.
std::string hexHash(std::string_view text, std::size_t bytes) {
    initializeSodium();
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, bytes, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr,
                       0);
    char hex[crypto_generichash_BYTES_MAX * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, bytes);
    return hex;
}

bool base64UrlCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

std::string LinkToken::generate() {
    initializeSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // The length includes the closing NUL: 32 bytes give 43 characters, which is textLength, in a
    // buffer of 44.
    char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(bytes, sizeof bytes);
    std::string token(text);
    sodium_memzero(text, sizeof text);
    return token;
}

bool LinkToken::wellFormed(std::string_view text) {
    return text.size() == textLength && std::all_of(text.begin(), text.end(), base64UrlCharacter);
}

std::string LinkToken::hash(std::string_view token) {
    return hexHash(token, 32);
}

std::string LinkToken::logPrefix(std::string_view tokenHash) {
    return std::string(tokenHash.substr(0, 8));
}

std::string LinkToken::digest(std::string_view text) {
    return hexHash(text, 16);
}

bool LinkToken::equal(std::string_view a, std::string_view b) {
    // Sizes go first because sodium_memcmp reads a.size() bytes from both texts.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace pqv::appserver
