#pragma once

#include <stdexcept>
#include <string>

namespace pqv::rpc {

// Bytes that are not a valid frame or message: truncated, over a limit, of a type the protocol does not
// carry, or in the wrong shape. The side that receives them closes the connection and tells the peer why.
class ProtocolError : public std::runtime_error {
public:
    explicit ProtocolError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace pqv::rpc
