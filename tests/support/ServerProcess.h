#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace pqv::testsupport {

// A pqv31400-server started for a test: a SQLite demo store in a temporary folder, listening on a
// loopback port (a free one unless told), with the operator and secret that its demo set-up wrote into a host
// settings file. Stopped (by its process id) when destroyed.
class ServerProcess {
public:
    struct Options {
        int demoQuotes = 200;
        std::uint16_t port = 0; // 0: a free one
        // Where the store and the host settings file (pqv-host.conf) are, kept when the server goes; empty:
        // a new folder of the server's own, removed with it. A store set up before keeps its data and
        // the operator's secret that the settings file holds.
        std::filesystem::path folder;
    };

    // Starts the server found beside the running test program and waits until it serves.
    explicit ServerProcess(int demoQuotes = 200);
    explicit ServerProcess(const Options& options);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return m_port; }
    const std::string& operatorCode() const { return m_operator; }
    const std::string& secret() const { return m_secret; }
    const std::filesystem::path& folder() const { return m_folder; }
    // What the server wrote on its standard error so far (one line per call).
    std::string log() const;
    void stop();

    // A loopback port on which nothing listens (bound and released again).
    static std::uint16_t unusedPort();

private:
    std::filesystem::path m_folder;
    bool m_ownsFolder = true;
    std::filesystem::path m_logFile;
    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
    std::string m_operator;
    std::string m_secret;
};

} // namespace pqv::testsupport
