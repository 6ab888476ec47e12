#pragma once

#include "Session.h"

#include <chrono>
#include <optional>
#include <string>

namespace pqv::rpc {

// One finished call, as the server reports it for its log.
struct CallReport {
    const Session& session;
    const std::string& method;
    std::chrono::microseconds duration;
    // The error answered when the method raised or was not found; empty when it returned a result.
    std::optional<std::string> error;
    // True when the call was not run because its deadline had passed before it could start.
    bool overdue { false };
    // The size of the answer's frame.
    std::size_t answerBytes { 0 };
};

} // namespace pqv::rpc
