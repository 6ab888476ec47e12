/*
 * Advances one 64-bit state by a fixed step and scrambles it into each output; the other draws
 * reduce that output to a range, a chance or a weighted index. Each call moves the shared state,
 * so the order of calls is part of the result.
 */
#include "appserver/demo/DemoRandom.h"

namespace pqv::appserver {

std::uint64_t DemoRandom::next() {
    // splitmix64
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t DemoRandom::below(std::uint64_t bound) {
    if (bound == 0)
        return 0;
    return next() % bound;
}

int DemoRandom::between(int first, int last) {
    return first + static_cast<int>(below(static_cast<std::uint64_t>(last - first + 1)));
}

bool DemoRandom::percent(int chance) {
    return static_cast<int>(below(100)) < chance;
}

// Takes each weight off the roll until it fits: for 90, 8, 2 a roll of 93 leaves 3, which is below
// 8, so index 1. The weights must not be empty.
std::size_t DemoRandom::weighted(const std::vector<int>& weights) {
    int total = 0;
    for (const int weight : weights)
        total += weight;
    int roll = static_cast<int>(below(static_cast<std::uint64_t>(total)));
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (roll < weights[i])
            return i;
        roll -= weights[i];
    }
    return weights.size() - 1;
}

} // namespace pqv::appserver
