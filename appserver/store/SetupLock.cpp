/*
 * Repeats an attempt on the steady clock with doubling pauses; even a zero wait makes one attempt.
 */
#include "appserver/store/SetupLock.h"

#include <algorithm>
#include <thread>

namespace pqv::appserver {

bool retryUntil(std::chrono::milliseconds wait, const std::function<bool()>& tryOnce) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    Clock::duration pause = std::chrono::milliseconds(5);
    for (;;) {
        if (tryOnce())
            return true;
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        // The last sleep is cut to the time left, so a final attempt follows right after the
        // deadline.
        std::this_thread::sleep_for(std::min(pause, deadline - now));
        pause = std::min<Clock::duration>(pause * 2, std::chrono::milliseconds(100));
    }
}

} // namespace pqv::appserver
