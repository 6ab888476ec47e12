#pragma once

#include <string>

namespace pqv::appserver {

// A client (CLIENTE): code of up to 21 characters, trade name of up to 50.
struct Client {
    std::string code;
    std::string tradeName;

    bool operator==(const Client&) const = default;
};

} // namespace pqv::appserver
