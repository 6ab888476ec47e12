#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pqv::appserver::testing {

// HAProxy (Debian's, PQV_HAPROXY_PROGRAM) run by a test or a benchmark as its own process, with the
// pool configuration the project ships (packaging/haproxy/pqv31400-pool.cfg) as it stands but for its
// addresses: the frontend on a free loopback port, one backend server per given loopback port, checked
// through GET /health on its health port (its --health-listen), the stats socket in a temporary folder.
// Without health ports (servers that serve no /health, as the benchmark's), the HTTP check's lines are
// left out and the servers are checked with a TCP connection to their port. Stopped by its process id
// when the object goes. A missing haproxy is an error, never a silent skip.
class HaproxyProcess {
public:
    explicit HaproxyProcess(const std::vector<std::uint16_t>& serverPorts,
                            const std::vector<std::uint16_t>& healthPorts = {});
    ~HaproxyProcess();
    HaproxyProcess(const HaproxyProcess&) = delete;
    HaproxyProcess& operator=(const HaproxyProcess&) = delete;

    std::uint16_t port() const { return m_port; }
    // The name the configuration gives the server of the N-th port (from 0): "app1", "app2", ...
    static std::string serverName(std::size_t index) { return "app" + std::to_string(index + 1); }

    // What HAProxy's "show stat" says of one backend server.
    struct ServerState {
        std::string status; // "UP", "DOWN", "UP 1/2" (going down), ...
        long current { 0 }; // connections open now
        long total { 0 };   // connections it was given since the start
        std::string check;  // how its last health check went: "L7OK" (HTTP status expected), "L7STS"
                            // (another status), "L4OK" (TCP connection), "L4CON" (refused), ...
    };
    std::map<std::string, ServerState> servers() const;
    // Waits until every connection the balancer holds to the server has been closed by the server's side
    // and the balancer has passed that on to its client ("show sess": the reply side reads no more);
    // false when the time runs out.
    bool waitUntilServerSideClosed(const std::string& server, std::chrono::milliseconds timeout) const;
    // Waits until the server's status starts with `status` ("DOWN", "UP"); false when the time runs out.
    bool waitForStatus(const std::string& server, const std::string& status,
                       std::chrono::milliseconds timeout) const;

    // The shipped configuration with the addresses of this process put in.
    static std::string configuration(std::uint16_t port, const std::vector<std::uint16_t>& serverPorts,
                                     const std::vector<std::uint16_t>& healthPorts,
                                     const std::filesystem::path& statsSocket);

private:
    std::string ask(const std::string& command) const;

    std::filesystem::path m_folder;
    std::filesystem::path m_socket;
    std::uint16_t m_port { 0 };
    pid_t m_pid { -1 };
};

} // namespace pqv::appserver::testing
