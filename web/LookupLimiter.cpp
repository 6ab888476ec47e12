/*
 * Keeps a token bucket per address: allowed() looks for a whole token and failed() takes one away.
 * Buckets are refilled from the elapsed time when they are touched, with no timer. The public
 * methods hold the mutex; refill() and forgetRefilled() expect it held.
 */
#include "web/LookupLimiter.h"

#include <algorithm>

namespace pqv::web {

// The capacity is at least 1, as a smaller one could never reach the whole token that allowed()
// asks for.
LookupLimiter::LookupLimiter(unsigned perMinute, std::size_t maximumAddresses)
    : m_capacity(std::max(1u, perMinute))
    , m_maximumAddresses(maximumAddresses) {}

void LookupLimiter::refill(Bucket& bucket, Clock::time_point now) const {
    // With 10 per minute, 12 seconds are 0.2 minutes and earn 2 tokens.
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.updated).count();
    bucket.tokens = std::min(m_capacity, bucket.tokens + minutes * m_capacity);
    bucket.updated = now;
}

void LookupLimiter::forgetRefilled(Clock::time_point now) {
    for (auto at = m_buckets.begin(); at != m_buckets.end();) {
        refill(at->second, now);
        // A full bucket says the same as none, so erasing it loses nothing.
        at = at->second.tokens >= m_capacity ? m_buckets.erase(at) : std::next(at);
    }
}

bool LookupLimiter::allowed(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    const auto found = m_buckets.find(address);
    if (found == m_buckets.end()) {
        if (m_buckets.size() < m_maximumAddresses)
            return true;
        forgetRefilled(now);
        return m_buckets.size() < m_maximumAddresses;
    }
    refill(found->second, now);
    return found->second.tokens >= 1.0;
}

void LookupLimiter::failed(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    auto found = m_buckets.find(address);
    if (found == m_buckets.end()) {
        if (m_buckets.size() >= m_maximumAddresses)
            forgetRefilled(now);
        if (m_buckets.size() >= m_maximumAddresses)
            return;
        // A new bucket starts full and loses its first token below: 10 becomes 9.
        found = m_buckets.emplace(address, Bucket { m_capacity, now }).first;
    }
    refill(found->second, now);
    found->second.tokens = std::max(0.0, found->second.tokens - 1.0);
}

} // namespace pqv::web
