#pragma once

#include "appserver/remote/CallLog.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pqv::appserver {

// The options of pqv31400-server, from its command line and its configuration file (--config). Each option
// is defined once, in ServerOptionTable.cpp, which the command line, the file and the help read.
struct ServerOptions {
    std::filesystem::path configFile;
    std::string database;
    std::string listenHost { "127.0.0.1" };
    std::uint16_t listenPort { 31400 };
    bool initDemo { false };
    std::int64_t demoSize { 5000 };
    std::optional<std::filesystem::path> hostSettings;
    std::optional<std::filesystem::path> secretSource;
    bool initOnly { false };
    int setupWaitSeconds { 300 };
    std::filesystem::path tlsCertificate;
    std::filesystem::path tlsKey;
    // Off loopback the server listens only with TLS, unless this says otherwise.
    bool insecurePlaintext { false };
    unsigned threads { 0 };        // 0: one per processor, at least 4
    unsigned storeWorkers { 0 };   // 0: by store kind, see ServerProgram
    unsigned sessionThreads { 0 }; // 0: a quarter of the processors, 1 to 4
    std::size_t maxConnections { 256 };
    // Load balancers whose connections begin with a PROXY protocol header (--proxy-from).
    std::vector<std::string> proxyPeers;
    int idleTimeoutSeconds { 1800 };
    int callDeadlineSeconds { 20 };
    // --metrics-listen: where /metrics and /health are served; no host, not served.
    std::string metricsHost;
    std::uint16_t metricsPort { 0 };
    // --health-listen: where /health alone is served, on any address; no host, not served.
    std::string healthHost;
    std::uint16_t healthPort { 0 };
    CallLog::Format logFormat { CallLog::Format::Text };
    // Not empty: copy the SQLite store into this file and end, without serving.
    std::filesystem::path backupFile;
    // The customers' survey page (docs/web.md): off while webListenHost is empty.
    std::string webListenHost;
    std::uint16_t webListenPort { 0 };
    std::string webLinkBase;
    int linkDays { 30 };
    std::string webCompany;
    unsigned webFailedLookups { 10 };
    bool help { false };

    // The file of --config first, then the command line, whose options win. Throws std::invalid_argument
    // with a Portuguese text naming the option at fault (and the file and line, for the file's).
    static ServerOptions parse(const std::vector<std::string>& arguments);
    // The same without the checks of the options together (check()).
    static ServerOptions read(const std::vector<std::string>& arguments);
    // Throws std::invalid_argument when options given together do not go together, or one is missing.
    void check() const;

    bool operator==(const ServerOptions&) const = default;
    static std::string usage();
};

} // namespace pqv::appserver
