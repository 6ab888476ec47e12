#pragma once

#include <stdexcept>
#include <string>

namespace pqv::rpc {

// A variant was read as a kind it does not hold, for instance text read as a date-time.
class VariantTypeError : public std::runtime_error {
public:
    explicit VariantTypeError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace pqv::rpc
