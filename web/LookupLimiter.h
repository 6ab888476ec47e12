#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pqv::web {

// Link look-ups that found no link, counted per client address, so that tokens cannot be guessed by
// volume: each address may fail `perMinute` look-ups in a burst, and earns them back at that rate. While
// an address has none left, its look-ups are refused before the store is asked. At most `maximumAddresses`
// are remembered; when that many are, those that have earned everything back are forgotten, and if none
// has, the new address is refused (a flood from many addresses at once).
class LookupLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit LookupLimiter(unsigned perMinute, std::size_t maximumAddresses = 10000);

    // True when the address may look a link up now.
    bool allowed(const std::string& address, Clock::time_point now = Clock::now());
    // Counts a look-up of the address that found nothing.
    void failed(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };

    void refill(Bucket& bucket, Clock::time_point now) const;
    void forgetRefilled(Clock::time_point now);

    double m_capacity;
    std::size_t m_maximumAddresses;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

} // namespace pqv::web
