#pragma once

#include "appserver/metrics/Histogram.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::appserver {

// What the server counts for /metrics. Recording is relaxed atomic additions on counters made when the
// server starts (one set per method of the object, one for every other name), so the call path takes no
// lock; render() writes the Prometheus text format (version 0.0.4).
class ServerMetrics {
public:
    // What the server holds now, read when /metrics is asked for.
    struct Gauges {
        std::size_t openConnections { 0 };
        std::size_t openSessions { 0 };
        std::uint64_t refusedConnections { 0 };
    };

    explicit ServerMetrics(const std::vector<std::string>& methods);

    // A call of the method (an unknown name counts as "desconhecido") with the log's outcome: "ok",
    // "recusado", or anything else as "falha".
    void recordCall(std::string_view method, std::string_view outcome,
                    std::chrono::microseconds duration) noexcept;
    void recordAnswer(std::string_view method, std::size_t bytes) noexcept;
    // The calls one group commit wrote in one transaction (SQLite).
    void recordGroupCommit(std::size_t calls) noexcept;
    // A failure of the database in a call or a session check.
    void recordStoreError() noexcept;
    void recordRefusedSession() noexcept;

    std::string render(const Gauges& gauges) const;

    static constexpr const char* unknownMethod = "desconhecido";

private:
    static constexpr std::size_t outcomeCount = 3;
    struct Method {
        Method();
        std::atomic<std::uint64_t> calls[outcomeCount];
        Histogram duration;
        Histogram answerBytes;
    };

    Method& method(std::string_view name) noexcept;

    std::map<std::string, std::unique_ptr<Method>, std::less<>> m_methods;
    Method* m_unknown;
    Histogram m_groupCommits;
    std::atomic<std::uint64_t> m_storeErrors { 0 };
    std::atomic<std::uint64_t> m_refusedSessions { 0 };
};

} // namespace pqv::appserver
