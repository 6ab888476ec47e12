#pragma once

#include "framework/Morvane.h"
#include "tests/support/ServerProcess.h"

#include <string>

namespace pqv::testsupport {

// Makes the host context the screens read point at the test's server, with its operator and secret, and
// the branch as the host's current one.
inline void useServerInHostContext(const ServerProcess& server, std::string branchCode = "0001") {
    framework::HostContext context;
    context.serverHost = "127.0.0.1";
    context.serverPort = server.port();
    context.operatorCode = server.operatorCode();
    context.operatorSecret = server.secret();
    context.branchCode = std::move(branchCode);
    context.pictures[12] = "99.99.99;0; ";
    framework::Morvane::setContext(context);
}

} // namespace pqv::testsupport
