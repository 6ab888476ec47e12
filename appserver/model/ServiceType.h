#pragma once

#include <string>

namespace pqv::appserver {

// A service type of events (TIPOSERVEVEN): code of up to 3 characters, name of up to 30.
struct ServiceType {
    std::string code;
    std::string name;

    bool operator==(const ServiceType&) const = default;
};

} // namespace pqv::appserver
