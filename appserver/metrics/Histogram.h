#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pqv::appserver {

// A Prometheus histogram of whole numbers (microseconds, bytes, calls) with fixed upper bounds: observing
// is a few relaxed atomic additions, cheap enough for every call; reading it (for /metrics) adds the
// buckets up as the text format wants them. Counts read while calls observe may be a moment apart, never
// torn.
class Histogram {
public:
    // Upper bounds in increasing order, in the unit observed; `scale` turns that unit into the one shown
    // (1e-6 for microseconds shown in seconds).
    Histogram(std::vector<std::uint64_t> bounds, double scale);

    void observe(std::uint64_t value) noexcept;

    // The lines "NAME_bucket{LABELS,le=...} N" for every bound and +Inf, "NAME_sum{LABELS} S" and
    // "NAME_count{LABELS} N". `labels` is empty or "a=\"x\"".
    void render(std::string& out, const std::string& name, const std::string& labels) const;

private:
    std::vector<std::uint64_t> m_bounds;
    double m_scale;
    // One count per bound and one past the last, each of the values in its own bucket only.
    std::unique_ptr<std::atomic<std::uint64_t>[]> m_counts;
    std::atomic<std::uint64_t> m_sum { 0 };
};

} // namespace pqv::appserver
