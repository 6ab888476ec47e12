#pragma once

#include <stdexcept>
#include <string>

namespace pqv::rpc {

// The server ran the call and the method raised (or was not found): the text is the server's. The
// connection stays usable.
class RemoteError : public std::runtime_error {
public:
    explicit RemoteError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace pqv::rpc
