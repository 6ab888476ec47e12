#pragma once

#include <string>

namespace pqv::appserver {

// An event type (TIPOEVENTO): code of up to 3 characters, name of up to 30.
struct EventType {
    std::string code;
    std::string name;

    bool operator==(const EventType&) const = default;
};

} // namespace pqv::appserver
