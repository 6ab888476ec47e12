#pragma once

#include <stdexcept>
#include <string>

namespace pqv::framework {

// An error of the host's local database or of a query on it: a statement that does not prepare, one that
// is refused because it is not a single SELECT, a parameter without a value. The message is Portuguese.
class LocalDatabaseError : public std::runtime_error {
public:
    explicit LocalDatabaseError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace pqv::framework
