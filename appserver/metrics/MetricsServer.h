#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pqv::appserver {

// The monitoring endpoint of --metrics-listen, over Boost.Beast on a thread of its own: GET /metrics
// answers the Prometheus text, GET /health 200 when the store answers and 503 when it does not. Without a
// metrics function (--health-listen) it serves /health only, and /metrics is not found there. One
// request a connection (the answer closes it), a request of headers only of at most 8 KiB, 5 s to send it,
// at most 16 connections at once; anything else gets its 4xx.
class MetricsServer {
public:
    struct Handlers {
        std::function<std::string()> metrics; // empty: /metrics is not served
        std::function<bool()> healthy;
    };

    MetricsServer(std::string host, std::uint16_t port, Handlers handlers);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Listens and starts its thread; raises std::runtime_error with a Portuguese text when the address
    // cannot be used.
    void start();
    void stop();
    std::uint16_t port() const { return m_port; }

private:
    struct Running;

    std::string m_host;
    std::uint16_t m_port;
    Handlers m_handlers;
    std::unique_ptr<Running> m_running;
};

} // namespace pqv::appserver
