/*
 * Keeps failure counts per operator and per peer address, and a shared timetable for checks of
 * addresses not yet known. An attempt passes through admit, which refuses it or takes its slot,
 * then turn, which says when its check may start; record then feeds the outcome back into what the
 * next admit and turn see. One mutex guards all of this state, and the private helpers rely on
 * their caller holding it.
 */
#include "SessionThrottle.h"

#include <algorithm>
#include <cstdint>

namespace pqv::rpc {

SessionThrottle::SessionThrottle(Rules rules)
    : m_rules(rules) {}

// With a first delay of 250 ms, a ceiling of 2 s and 10 free failures, 9 failures give 0, 10 give
// 250 ms, 11 give 500 ms and 14 give 4 s, cut to 2 s.
std::chrono::milliseconds SessionThrottle::delayAfter(const Rule& rule, unsigned failures) {
    if (failures < rule.freeFailures)
        return std::chrono::milliseconds(0);
    // The subtraction cannot wrap, since smaller counts returned above. Stopping at 20 doublings
    // keeps the shift and the product within 64 bits however long the failures go on.
    const unsigned doublings = std::min(failures - rule.freeFailures, 20u);
    const std::chrono::milliseconds delay = rule.firstDelay * (std::int64_t { 1 } << doublings);
    return std::min(rule.maximumDelay, delay);
}

SessionThrottle::Record* SessionThrottle::find(Records& records, const std::string& key,
                                               Clock::time_point now) {
    const auto found = records.find(key);
    if (found == records.end())
        return nullptr;
    // Only failures set lastSeen, so the quiet time runs from the last failure, and refused
    // attempts do not prolong it.
    if (now - found->second.lastSeen > m_rules.forgetAfter) {
        records.erase(found);
        return nullptr;
    }
    return &found->second;
}

SessionThrottle::Record& SessionThrottle::findOrAdd(Records& records, const std::string& key,
                                                    Clock::time_point now) {
    if (Record* record = find(records, key, now))
        return *record;
    // Room is made before inserting, so the map never outgrows the maximum. The search visits
    // every record, but only when a new key meets a full map.
    if (!records.empty() && records.size() >= m_rules.maximumRecords) {
        std::string quietest;
        Clock::time_point quietSince = Clock::time_point::max();
        for (const auto& [name, record] : records)
            if (record.lastSeen < quietSince) {
                quietest = name;
                quietSince = record.lastSeen;
            }
        records.erase(quietest);
    }
    return records[key];
}

// A record past its free failures gets one checked attempt per delay: this attempt takes the turn.
void SessionThrottle::takeTurn(Record& record, const Rule& rule, Clock::time_point now) {
    if (record.failures >= rule.freeFailures)
        record.nextTry = now + delayAfter(rule, record.failures);
}

std::optional<std::string> SessionThrottle::admit(const std::string& operatorCode,
                                                  const std::string& peerAddress) {
    const auto now = Clock::now();
    std::lock_guard lock(m_mutex);
    Record* peer = find(m_peers, peerAddress, now);
    Record* op = find(m_operators, operatorCode, now);
    // A peer without failures is not held back by its operator's record.
    if (peer == nullptr || peer->failures == 0)
        op = nullptr;
    // Starting from now means that a missing record, or one whose delay has passed, adds no wait.
    Clock::time_point until = now;
    for (Record* record : { peer, op })
        if (record != nullptr)
            until = std::max(until, record->nextTry);
    if (until > now) {
        // Rounded up, so that 250 ms left reads as 1 s and never as 0 s.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(until - now).count();
        return "Muitas tentativas de início de sessão sem sucesso; tente novamente em " +
               std::to_string(seconds) + " s.";
    }
    // The slot is taken under the same lock as the test above and before the outcome is known;
    // otherwise attempts arriving together would all pass while the first is being checked.
    if (peer != nullptr)
        takeTurn(*peer, m_rules.perPeer, now);
    if (op != nullptr)
        takeTurn(*op, m_rules.perOperator, now);
    return std::nullopt;
}

const char* const SessionThrottle::busyRefusal =
    "O servidor de aplicação está recebendo tentativas de início de sessão demais; tente novamente em "
    "alguns segundos.";

std::optional<SessionThrottle::Turn> SessionThrottle::turn(const std::string& peerAddress) {
    const auto now = Clock::now();
    std::lock_guard lock(m_mutex);
    if (const auto known = m_known.find(peerAddress); known != m_known.end()) {
        if (now - known->second <= m_rules.knownFor)
            return Turn { true, now };
        m_known.erase(known);
    }
    // Idle time is not saved up: a free turn in the past counts as now. At 60 checks a second,
    // turns lie about 16.7 ms apart, so a wait of 8 s covers some 480 of them. A refused attempt
    // leaves m_nextTurn where it was.
    const auto start = std::max(now, m_nextTurn);
    if (start - now > m_rules.longestTurnWait)
        return std::nullopt;
    m_nextTurn = start + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(1.0 / m_rules.unknownChecksPerSecond));
    return Turn { false, start };
}

void SessionThrottle::record(const std::string& operatorCode, const std::string& peerAddress, bool accepted) {
    const auto now = Clock::now();
    std::lock_guard lock(m_mutex);
    if (accepted) {
        m_peers.erase(peerAddress);
        m_operators.erase(operatorCode);
        // An address already known only has its time renewed, so nothing needs to make way for it.
        if (!m_known.contains(peerAddress) && m_known.size() >= m_rules.maximumRecords) {
            std::string oldest;
            Clock::time_point oldestSince = Clock::time_point::max();
            for (const auto& [address, since] : m_known)
                if (since < oldestSince) {
                    oldest = address;
                    oldestSince = since;
                }
            m_known.erase(oldest);
        }
        m_known[peerAddress] = now;
        return;
    }
    for (auto [records, rule] :
         { std::pair { &m_peers, &m_rules.perPeer }, std::pair { &m_operators, &m_rules.perOperator } }) {
        // A record past its quiet time is replaced by a fresh one here, so its count starts again
        // at 1.
        Record& record = findOrAdd(*records, records == &m_peers ? peerAddress : operatorCode, now);
        ++record.failures;
        record.lastSeen = now;
        if (record.failures >= rule->freeFailures)
            record.nextTry = std::max(record.nextTry, now + delayAfter(*rule, record.failures));
        // An address that keeps failing past its free failures is no longer checked ahead.
        if (records == &m_peers && record.failures >= rule->freeFailures)
            m_known.erase(peerAddress);
    }
}

} // namespace pqv::rpc
