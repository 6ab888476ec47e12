/*
 * Keeps the counters behind /metrics and writes them out as text. The constructor fills the map of
 * methods, and no key is added afterwards, so concurrent calls can look names up without a lock
 * and change only atomics. Names not in the map share one entry. render() combines these counters
 * with the gauges its caller passes in, one metric family after another.
 */
#include "appserver/metrics/ServerMetrics.h"

namespace pqv::appserver {

namespace {

// Indexed by the result of outcomeIndex(): the order here, the numbers there and outcomeCount must
// change together.
constexpr const char* outcomeNames[] = { "ok", "recusado", "falha" };

std::size_t outcomeIndex(std::string_view outcome) {
    if (outcome == "ok")
        return 0;
    if (outcome == "recusado")
        return 1;
    return 2;
}

// Microseconds, from half a millisecond to ten seconds.
std::vector<std::uint64_t> durationBounds() {
    // Must stay in increasing order. The scale of 1e-6 shows 500 as 0.0005 seconds.
    return { 500,     1'000,   2'500,   5'000,     10'000,    25'000,    50'000,
             100'000, 250'000, 500'000, 1'000'000, 2'500'000, 5'000'000, 10'000'000 };
}

// Bytes, from 256 to the 64 MiB of the largest frame.
std::vector<std::uint64_t> sizeBounds() {
    std::vector<std::uint64_t> bounds;
    // Steps by powers of four, 256, 1024, 4096 and so on, giving ten bounds; the last is exactly
    // 64 MiB, which is why the comparison includes it.
    for (std::uint64_t bound = 256; bound <= 64ull * 1024 * 1024; bound *= 4)
        bounds.push_back(bound);
    return bounds;
}

// The text format wants these two lines once per metric, ahead of its samples, so render() calls
// this outside the loops over methods.
void header(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

} // namespace

ServerMetrics::Method::Method()
    : calls { 0, 0, 0 }
    , duration(durationBounds(), 1e-6)
    , answerBytes(sizeBounds(), 1.0) {}

// Entries sit behind unique_ptr because their atomics can be neither copied nor moved. A name
// given twice keeps its first entry.
ServerMetrics::ServerMetrics(const std::vector<std::string>& methods)
    : m_groupCommits({ 1, 2, 4, 8, 16, 32, 64, 128, 256 }, 1.0) {
    for (const auto& name : methods)
        m_methods.emplace(name, std::make_unique<Method>());
    // If the list already holds this name, emplace returns the existing entry, so the pointer is
    // valid either way.
    m_unknown = m_methods.emplace(unknownMethod, std::make_unique<Method>()).first->second.get();
}

ServerMetrics::Method& ServerMetrics::method(std::string_view name) noexcept {
    // The map's transparent comparison finds a string_view without building a string, so the
    // lookup allocates nothing.
    const auto found = m_methods.find(name);
    return found == m_methods.end() ? *m_unknown : *found->second;
}

void ServerMetrics::recordCall(std::string_view name, std::string_view outcome,
                               std::chrono::microseconds duration) noexcept {
    Method& counted = method(name);
    counted.calls[outcomeIndex(outcome)].fetch_add(1, std::memory_order_relaxed);
    // A negative duration counts as 0. Cast directly, -1 would become 18446744073709551615, land
    // past the last bound and spoil the sum.
    counted.duration.observe(static_cast<std::uint64_t>(std::max<std::int64_t>(0, duration.count())));
}

// Recorded apart from recordCall(), so a method's count of answers may differ from its count of
// calls.
void ServerMetrics::recordAnswer(std::string_view name, std::size_t bytes) noexcept {
    method(name).answerBytes.observe(bytes);
}

void ServerMetrics::recordGroupCommit(std::size_t calls) noexcept {
    m_groupCommits.observe(calls);
}

void ServerMetrics::recordStoreError() noexcept {
    m_storeErrors.fetch_add(1, std::memory_order_relaxed);
}

void ServerMetrics::recordRefusedSession() noexcept {
    m_refusedSessions.fetch_add(1, std::memory_order_relaxed);
}

// Values are loaded one by one while calls go on, so the families may disagree slightly: a call
// can already be in pqv_calls_total and not yet in the duration histogram.
std::string ServerMetrics::render(const Gauges& gauges) const {
    std::string out;
    header(out, "pqv_calls_total", "counter", "Chamadas atendidas, por método e resultado.");
    // Methods come in name order, and each outcome is written even at zero, so its series exists
    // before the first call.
    for (const auto& [name, counted] : m_methods)
        for (std::size_t k = 0; k < outcomeCount; ++k)
            out += "pqv_calls_total{method=\"" + name + "\",outcome=\"" + outcomeNames[k] + "\"} " +
                   std::to_string(counted->calls[k].load(std::memory_order_relaxed)) + "\n";
    header(out, "pqv_call_duration_seconds", "histogram", "Duração das chamadas no servidor, por método.");
    for (const auto& [name, counted] : m_methods)
        counted->duration.render(out, "pqv_call_duration_seconds", "method=\"" + name + "\"");
    header(out, "pqv_answer_size_bytes", "histogram", "Tamanho das respostas enviadas, por método.");
    for (const auto& [name, counted] : m_methods)
        counted->answerBytes.render(out, "pqv_answer_size_bytes", "method=\"" + name + "\"");
    header(out, "pqv_open_connections", "gauge", "Conexões abertas.");
    out += "pqv_open_connections " + std::to_string(gauges.openConnections) + "\n";
    header(out, "pqv_open_sessions", "gauge", "Conexões com sessão iniciada.");
    out += "pqv_open_sessions " + std::to_string(gauges.openSessions) + "\n";
    header(out, "pqv_refused_connections_total", "counter",
           "Conexões recusadas por exceder o limite de conexões abertas.");
    // The caller keeps this count; unlike the two gauges above, it is declared as a counter.
    out += "pqv_refused_connections_total " + std::to_string(gauges.refusedConnections) + "\n";
    header(out, "pqv_refused_sessions_total", "counter", "Inícios de sessão recusados.");
    out += "pqv_refused_sessions_total " + std::to_string(m_refusedSessions.load(std::memory_order_relaxed)) +
           "\n";
    header(out, "pqv_group_commit_calls", "histogram",
           "Chamadas de gravação confirmadas juntas em uma transação (SQLite).");
    // Empty labels: this histogram covers the whole server, not one method.
    m_groupCommits.render(out, "pqv_group_commit_calls", "");
    header(out, "pqv_store_errors_total", "counter",
           "Falhas do banco de dados em chamadas e verificações de sessão.");
    out += "pqv_store_errors_total " + std::to_string(m_storeErrors.load(std::memory_order_relaxed)) + "\n";
    return out;
}

} // namespace pqv::appserver
