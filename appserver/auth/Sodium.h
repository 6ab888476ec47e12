#pragma once

#include <sodium.h>

#include <stdexcept>

namespace pqv::appserver {

// Starts libsodium once before its first use; raises when it cannot start.
inline void initializeSodium() {
    static const int result = sodium_init();
    if (result < 0)
        throw std::runtime_error("Não foi possível iniciar a biblioteca de criptografia (libsodium)");
}

} // namespace pqv::appserver
