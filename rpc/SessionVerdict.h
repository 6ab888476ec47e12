#pragma once

#include <string>

namespace pqv::rpc {

// The answer of the server's session check to an operator and a secret: accepted, or refused with the text
// the client shows (Portuguese).
struct SessionVerdict {
    bool accepted { false };
    std::string refusal;

    static SessionVerdict accept() { return { true, {} }; }
    static SessionVerdict refuse(std::string message) { return { false, std::move(message) }; }
};

} // namespace pqv::rpc
