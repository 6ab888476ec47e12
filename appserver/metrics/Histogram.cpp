/*
 * Counts observed values in buckets and writes them out in Prometheus's text format. observe
 * raises a single bucket and the sum; render adds the buckets up into the cumulative counts the
 * format asks for. The counters are relaxed atomics, so threads can observe during a render
 * without a lock.
 */
#include "appserver/metrics/Histogram.h"

#include <cstdio>

namespace pqv::appserver {

namespace {

std::string number(double value) {
    char text[40];
    // 17 significant digits are enough for a double to read back exactly.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

// bounds must ascend, because observe stops at the first one that is not below the value. The
// extra counter takes values above the last bound.
Histogram::Histogram(std::vector<std::uint64_t> bounds, double scale)
    : m_bounds(std::move(bounds))
    , m_scale(scale)
    , m_counts(new std::atomic<std::uint64_t>[m_bounds.size() + 1]) {
    for (std::size_t i = 0; i <= m_bounds.size(); ++i)
        m_counts[i].store(0, std::memory_order_relaxed);
}

void Histogram::observe(std::uint64_t value) noexcept {
    // Bounds are inclusive: with 10 and 20, the value 10 falls in the first bucket, 11 in the
    // second and 21 in the last.
    std::size_t bucket = 0;
    while (bucket < m_bounds.size() && value > m_bounds[bucket])
        ++bucket;
    m_counts[bucket].fetch_add(1, std::memory_order_relaxed);
    m_sum.fetch_add(value, std::memory_order_relaxed);
}

void Histogram::render(std::string& out, const std::string& name, const std::string& labels) const {
    const std::string prefix = labels.empty() ? "{" : "{" + labels + ",";
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i <= m_bounds.size(); ++i) {
        cumulative += m_counts[i].load(std::memory_order_relaxed);
        const std::string bound =
            i < m_bounds.size() ? number(static_cast<double>(m_bounds[i]) * m_scale) : std::string("+Inf");
        out += name + "_bucket" + prefix + "le=\"" + bound + "\"} " + std::to_string(cumulative) + "\n";
    }
    const std::string plain = labels.empty() ? "" : "{" + labels + "}";
    out += name + "_sum" + plain + " " +
           number(static_cast<double>(m_sum.load(std::memory_order_relaxed)) * m_scale) + "\n";
    // The count reuses the running total, so it equals the +Inf bucket even when values arrive
    // during the render; the sum is loaded separately and may already include them.
    out += name + "_count" + plain + " " + std::to_string(cumulative) + "\n";
}

} // namespace pqv::appserver
