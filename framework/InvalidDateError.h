#pragma once

#include <stdexcept>
#include <string>

namespace pqv::framework {

// A date edit holds a text that is not a date ("31/02/2024 não é uma data válida.").
class InvalidDateError : public std::runtime_error {
public:
    explicit InvalidDateError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace pqv::framework
