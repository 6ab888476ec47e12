#pragma once

#include <stdexcept>
#include <string>

namespace pqv::appserver {

// A failure of the database itself (cannot open, connection lost, busy beyond the timeout, bad SQL).
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace pqv::appserver
