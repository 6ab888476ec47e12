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
//
// Guessers that try each secret from a new address are never held back that way, so the checks of addresses
// that have not started a session before share one budget of checks per second, in the order they come, and
// wait for their turn in it; addresses that have started a session before (and have not failed since past
// their free failures) are checked ahead of them, outside the budget.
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
        // The budget of checks of addresses not known: at most this many start per second; one that would
        // wait longer than the longest wait for its turn is refused at once.
        double unknownChecksPerSecond { 60 };
        std::chrono::milliseconds longestTurnWait { std::chrono::seconds(8) };
        // How long an address that has started a session stays known (at most maximumRecords of them).
        std::chrono::hours knownFor { 24 * 30 };
    };
    using Clock = std::chrono::steady_clock;

    // Where an admitted attempt's check goes: ahead of the others, or in the budget's turn at `at`.
    struct Turn {
        bool ahead { false };
        Clock::time_point at {};
    };

    explicit SessionThrottle(Rules rules);

    // Empty when the attempt may be checked now (its turn is taken); otherwise the refusal to answer.
    std::optional<std::string> admit(const std::string& operatorCode, const std::string& peerAddress);
    // The turn of an admitted attempt's check; empty when its turn in the budget is too far off (the
    // refusal to answer is busyRefusal).
    std::optional<Turn> turn(const std::string& peerAddress);
    static const char* const busyRefusal;
    // The outcome of a checked attempt.
    void record(const std::string& operatorCode, const std::string& peerAddress, bool accepted);

private:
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
    // Addresses that have started a session, with when they last did.
    std::unordered_map<std::string, Clock::time_point> m_known;
    // When the budget's next turn is free.
    Clock::time_point m_nextTurn {};
};

} // namespace pqv::rpc
