#pragma once

#include <stdexcept>
#include <string>

namespace pqv::framework {

// A failure that the application server reported in a call's result, or a result that does not have the
// form [success, message, value]. The message is the server's own text (Portuguese, shown to the user).
class ServerResultError : public std::runtime_error {
public:
    explicit ServerResultError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace pqv::framework
