#pragma once

#include <string>

namespace pqv::rpc {

// The answer of the server's session check to an operator and a secret: accepted, or refused with the text
// the client shows (Portuguese). A check that could not be made (the store unreachable) is refused too, but
// is no failed guess: it counts against neither the operator nor the address.
struct SessionVerdict {
    bool accepted { false };
    std::string refusal;
    bool unchecked { false };

    static SessionVerdict accept() { return { true, {}, false }; }
    static SessionVerdict refuse(std::string message) { return { false, std::move(message), false }; }
    static SessionVerdict uncheckable(std::string message) { return { false, std::move(message), true }; }
};

} // namespace pqv::rpc
