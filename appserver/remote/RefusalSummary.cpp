/*
 * Turns refused session starts into a bounded number of log lines. refused() logs or counts under
 * the mutex, and endIntervalLocked(), which expects the mutex to be held, writes the counts and
 * clears them. It is reached from the ticker thread at each timeout, from endInterval() and from
 * the destructor.
 */
#include "appserver/remote/RefusalSummary.h"

#include "rpc/TextExcerpt.h"

#include <cstdio>

namespace pqv::appserver {

namespace {

std::string sessions(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " sessão recusada" : " sessões recusadas");
}

} // namespace

// m_ticker is declared last and so starts last: tick() uses the other members at once.
RefusalSummary::RefusalSummary(CallLog& log, Limits limits)
    : m_log(log)
    , m_limits(limits)
    , m_ticker([this] { tick(); }) {}

RefusalSummary::~RefusalSummary() {
    {
        // Set under the mutex, so that the ticker cannot test the flag and then miss the wake-up.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joined with the mutex free, since the ticker must take it to leave its wait.
    m_ticker.join();
    std::lock_guard lock(m_mutex);
    endIntervalLocked();
}

const char* RefusalSummary::reasonText(rpc::SessionRefusal::Reason reason) {
    using Reason = rpc::SessionRefusal::Reason;
    switch (reason) {
    case Reason::UnknownObject:
        return "objeto desconhecido";
    case Reason::Throttled:
        return "tentativas demais, não verificada";
    case Reason::Refused:
        return "operador ou segredo inválido";
    case Reason::Unchecked:
        return "banco de dados inacessível, não verificada";
    case Reason::Busy:
        return "tentativas demais no servidor, não verificada";
    }
    return "";
}

void RefusalSummary::refused(const rpc::SessionRefusal& refusal) {
    std::lock_guard lock(m_mutex);
    // Looked up before the limit is tested, so a known address is still counted when the map is
    // full.
    const auto found = m_addresses.find(refusal.address);
    if (found != m_addresses.end()) {
        ++found->second.more;
        found->second.lastOperator = rpc::excerpt(refusal.operatorCode);
        found->second.lastReason = refusal.reason;
        return;
    }
    if (m_addresses.size() >= m_limits.maxAddresses) {
        ++m_others;
        return;
    }
    // Starts at 0 because this refusal gets its own line: five refusals give one line now and
    // "mais 4" later.
    m_addresses.emplace(refusal.address, Counted {});
    m_log.note("sessão recusada para o operador " + rpc::excerpt(refusal.operatorCode) + " de " +
               rpc::excerpt(refusal.address, 64) + ": " + reasonText(refusal.reason));
}

void RefusalSummary::endInterval() {
    std::lock_guard lock(m_mutex);
    endIntervalLocked();
}

std::string RefusalSummary::seconds() const {
    char text[32];
    // 10000 ms shows as "10 s", 1500 ms as "1.5 s".
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(m_limits.interval.count()) / 1000.0);
    return text;
}

void RefusalSummary::endIntervalLocked() {
    for (const auto& [address, counted] : m_addresses)
        if (counted.more > 0)
            m_log.note("mais " + sessions(counted.more) + " de " + rpc::excerpt(address, 64) + " em " +
                       seconds() + " (a última para o operador " + counted.lastOperator + ": " +
                       reasonText(counted.lastReason) + ")");
    if (m_others > 0)
        m_log.note("mais " + sessions(m_others) + " em " + seconds() + " de endereços além dos " +
                   std::to_string(m_limits.maxAddresses) + " já registrados");
    m_addresses.clear();
    m_others = 0;
}

void RefusalSummary::tick() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // False means that the interval ran out without a stop.
        if (!m_wake.wait_for(lock, m_limits.interval, [this] { return m_stopping; }))
            endIntervalLocked();
    }
}

} // namespace pqv::appserver
