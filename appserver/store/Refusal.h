#pragma once

#include <stdexcept>
#include <string>

namespace pqv::appserver {

// A call that breaks a rule of the store or of the survey: nothing of it was applied, and the message
// (Portuguese, for the user) says why.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace pqv::appserver
