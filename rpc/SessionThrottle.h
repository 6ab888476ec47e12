#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace pqv::rpc {

// Slows down the guessing of secrets: session starts that keep failing, for one operator or from one peer
// address, are checked at most once per delay that doubles with each further failure, up to a ceiling;
// an attempt that comes sooner is refused at once, without checking its secret. A success clears the
// record of its operator and peer, and a record is forgotten after a quiet while.
//
// A peer that has never failed is held back only by its own record, not by its operator's: others guessing
// an operator's secret do not lock out the rightful operator on another machine.
class SessionThrottle {
public:
    struct Rule {
        // Failures allowed before the delays begin.
        unsigned freeFailures;
        std::chrono::milliseconds firstDelay;
        std::chrono::milliseconds maximumDelay;
    };
    struct Rules {
        Rule perOperator { 10, std::chrono::milliseconds(250), std::chrono::seconds(2) };
        Rule perPeer { 10, std::chrono::milliseconds(500), std::chrono::seconds(30) };
        std::chrono::milliseconds forgetAfter { std::chrono::minutes(15) };
        // Records kept at most (each of operators and peers); the one quiet for longest makes room.
        std::size_t maximumRecords { 10000 };
    };

    explicit SessionThrottle(Rules rules);

    // Empty when the attempt may be checked now (its turn is taken); otherwise the refusal to answer.
    std::optional<std::string> admit(const std::string& operatorCode, const std::string& peerAddress);
    // The outcome of a checked attempt.
    void record(const std::string& operatorCode, const std::string& peerAddress, bool accepted);

private:
    using Clock = std::chrono::steady_clock;
    struct Record {
        unsigned failures { 0 };
        Clock::time_point nextTry {};
        Clock::time_point lastSeen {};
    };
    using Records = std::unordered_map<std::string, Record>;

    static std::chrono::milliseconds delayAfter(const Rule& rule, unsigned failures);
    Record* find(Records& records, const std::string& key, Clock::time_point now);
    Record& findOrAdd(Records& records, const std::string& key, Clock::time_point now);
    static void takeTurn(Record& record, const Rule& rule, Clock::time_point now);

    Rules m_rules;
    std::mutex m_mutex;
    Records m_operators;
    Records m_peers;
};

} // namespace pqv::rpc
