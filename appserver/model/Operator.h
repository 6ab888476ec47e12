#pragma once

#include <string>

namespace pqv::appserver {

// An operator allowed to open sessions (OPERADOR). Only the hash of the session secret is kept.
struct Operator {
    std::string code;       // CDOPERADOR, 12
    std::string name;       // NMOPERADOR, 60
    std::string secretHash; // the secret's crypto_pwhash_str text

    bool operator==(const Operator&) const = default;
};

} // namespace pqv::appserver
