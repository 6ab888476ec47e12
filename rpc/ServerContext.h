#pragma once

#include "CallReport.h"
#include "MethodRegistry.h"
#include "ServerSettings.h"
#include "SessionVerdict.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace pqv::rpc {

// What every connection of one server shares; held by the connections themselves, so that it outlives the
// last of them however the server stops. Internal to the server.
struct ServerContext {
    ServerSettings settings;
    MethodRegistry methods;
    std::function<SessionVerdict(const std::string& operatorCode, const std::string& secret)> authenticate;
    std::function<void(const CallReport&)> callFinished;
    std::function<void(const std::string& peer, const std::string& error)> connectionFailed;
    std::atomic<std::size_t> connections { 0 };
};

} // namespace pqv::rpc
