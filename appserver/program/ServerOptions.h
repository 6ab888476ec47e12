#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pqv::appserver {

// The command line of pqv31400-server:
//   --db sqlite:PATH | postgresql://...   where the data is (required)
//   --listen HOST:PORT                    address to serve on (default 127.0.0.1:31400; port 0: any free one)
//   --init-demo                           create the schema and, in an empty store, the demo data
//   --demo-size N                         quotes of the demo data (default 5000)
//   --host-settings FILE                  the host's settings file that receives the operator's secret
//                                         and, when it names no server, this server's address
//   --secret-from FILE                    with --host-settings: copy the operator's existing secret from
//                                         another host's settings file instead of issuing a new one
//   --init-only                           with --init-demo: set up and exit without serving
//   --setup-wait SECONDS                  how long to wait for another server's set-up (default 300)
//   --threads N, --max-connections N, --idle-timeout SECONDS
//   --store-workers N                     calls run at once on the store (default by store kind)
//   --call-deadline SECONDS               how long after its arrival a call may start or commit (default
//                                         20; keep it below the client's 30 s call timeout)
//   --session-threads N                   session secrets checked at once (default: processors / 4, 1 to 4)
//   --tls-cert FILE --tls-key FILE        the certificate (PEM, its chain after it) and key: connections
//   speak TLS
//   --insecure-plaintext                  listen off loopback without TLS all the same
//   --help
struct ServerOptions {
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
    int idleTimeoutSeconds { 1800 };
    int callDeadlineSeconds { 20 };
    bool help { false };

    // Throws std::invalid_argument with a Portuguese text naming the option at fault.
    static ServerOptions parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

} // namespace pqv::appserver
