#pragma once

#include "appserver/remote/CallLog.h"

#include "rpc/SessionRefusal.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace pqv::appserver {

// The log of refused session starts, which a flood cannot flood: the first refusal of an address in an
// interval gets a line at once (address, operator, why); the others of that address in the interval are
// counted, and the count gets one line when the interval ends. Beyond `maxAddresses` addresses in one
// interval the refusals of the others are counted together. A thread of its own ends each interval.
class RefusalSummary {
public:
    struct Limits {
        std::chrono::milliseconds interval { std::chrono::seconds(10) };
        std::size_t maxAddresses { 100 };
    };

    RefusalSummary(CallLog& log, Limits limits);
    // Writes the counts of the interval under way.
    ~RefusalSummary();
    RefusalSummary(const RefusalSummary&) = delete;
    RefusalSummary& operator=(const RefusalSummary&) = delete;

    void refused(const rpc::SessionRefusal& refusal);
    // Ends the interval under way: writes its counts and starts the next.
    void endInterval();

    static const char* reasonText(rpc::SessionRefusal::Reason reason);

private:
    struct Counted {
        std::size_t more { 0 };
        std::string lastOperator;
        rpc::SessionRefusal::Reason lastReason {};
    };

    void endIntervalLocked();
    std::string seconds() const;
    void tick();

    CallLog& m_log;
    Limits m_limits;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping { false };
    std::map<std::string, Counted> m_addresses;
    std::size_t m_others { 0 };
    std::thread m_ticker;
};

} // namespace pqv::appserver
