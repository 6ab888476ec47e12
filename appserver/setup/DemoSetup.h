#pragma once

#include "appserver/demo/DemoCatalog.h"
#include "appserver/store/Store.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pqv::appserver {

// The server's --init-demo: the schema, the demo data (only into a store that holds none yet), and the
// operator of the host's settings file with a session secret that only the file knows; the store keeps
// its hash. The secret is never printed or logged.
class DemoSetup {
public:
    static constexpr const char* defaultOperator = "SUPERVISOR";
    static constexpr std::int64_t defaultQuoteCount = 5000;

    struct Options {
        std::int64_t quoteCount { defaultQuoteCount };
        std::uint64_t seed { DemoCatalog::defaultSeed };
        // The host's settings file that receives the operator and the secret; none: no operator is made.
        std::optional<std::filesystem::path> hostSettings;
        // Another host's settings file whose operator and secret, valid in the store, go into hostSettings
        // as they are: several hosts then share one secret, and no secret is issued.
        std::optional<std::filesystem::path> secretSource;
    };

    struct Report {
        bool dataCreated { false };
        std::int64_t quotes { 0 };
        std::int64_t answers { 0 };
        std::string operatorCode;
        bool secretIssued { false }; // false: the settings file already held this operator's secret
        bool secretCopied { false }; // the secret of secretSource was written into the settings file
    };

    // Not safe for several set-ups of one store at once: the caller holds the store's set-up lock.
    static Report run(Store& store, const Options& options);

    // Where the host finds this server: writes server.host and server.port into the host's settings file
    // when it names no server yet (a settings file that names one keeps it). A wildcard listen address
    // is written as this machine's loopback. Returns whether the file was changed.
    static bool writeServerAddress(const std::filesystem::path& hostSettings, const std::string& listenHost,
                                   std::uint16_t port);

private:
    static void copySecret(Store& store, const std::filesystem::path& source,
                           const std::filesystem::path& target, Report& report);
};

} // namespace pqv::appserver
