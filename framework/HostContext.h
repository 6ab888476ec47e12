#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace pqv::framework {

// What the host tells its screens about where they run: the application server's address, the operator
// logged in, the current branch and whether the branch is fixed, and the edit masks ("pictures") of the
// host's codes. The host fills it through Morvane::setContext.
struct HostContext {
    std::string serverHost;
    std::uint16_t serverPort = 0;
    // The authorities (PEM file) trusted for the server's certificate; set, connections to it are TLS.
    std::string serverCaFile;
    std::string operatorCode;
    // The operator's secret for the server session; kept in memory only, never written or logged.
    std::string operatorSecret;
    std::string branchCode;
    std::string branchName;
    bool branchFixed = false;
    // Edit mask of each picture kind (kind 12: indicator codes).
    std::map<int, std::string> pictures;
};

} // namespace pqv::framework
