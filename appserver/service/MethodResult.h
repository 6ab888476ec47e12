#pragma once

#include <string>

namespace pqv::appserver {

// What one of the screen's methods answers: whether it was done, the message of a refusal or failure
// (Portuguese, for the user), and the value of a done call.
template <typename Value>
struct MethodResult {
    enum class Outcome {
        Done,    // the call did what it was asked
        Refused, // the call broke a rule; nothing changed
        Failed,  // the database failed; nothing changed
    };

    Outcome outcome { Outcome::Done };
    std::string message;
    Value value {};

    bool success() const { return outcome == Outcome::Done; }
};

} // namespace pqv::appserver
