#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pqv::appserver {

// A small random generator whose sequence depends only on its seed, the same on every machine and
// compiler (the standard library's distributions are not), so that demo data is the same everywhere.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed)
        : m_state(seed) {}

    std::uint64_t next();
    // A number from 0 to bound - 1.
    std::uint64_t below(std::uint64_t bound);
    // A number from first to last, both included.
    int between(int first, int last);
    // True with the given chance in percent.
    bool percent(int chance);
    // An index chosen with the given weights.
    std::size_t weighted(const std::vector<int>& weights);

    template <typename Container>
    const auto& pick(const Container& items) {
        return items[static_cast<std::size_t>(below(items.size()))];
    }

private:
    std::uint64_t m_state;
};

} // namespace pqv::appserver
