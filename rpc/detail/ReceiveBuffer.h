#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

namespace pqv::rpc::detail {

// Bytes received and not yet used. Received bytes are written straight into room() (nothing is filled in
// first), used bytes are dropped from the front, and the storage grows only as far as asked.
class ReceiveBuffer {
public:
    std::string_view unread() const { return { m_data.get() + m_begin, m_end - m_begin }; }
    std::size_t size() const { return m_end - m_begin; }
    bool empty() const { return m_begin == m_end; }

    void consume(std::size_t count) {
        m_begin += count;
        if (m_begin == m_end) {
            m_begin = m_end = 0;
        }
    }

    // Free space after the unread bytes, at least `atLeast` bytes of it.
    std::span<char> room(std::size_t atLeast) {
        if (m_capacity - m_end < atLeast && m_begin > 0) {
            std::memmove(m_data.get(), m_data.get() + m_begin, size());
            m_end -= m_begin;
            m_begin = 0;
        }
        if (m_capacity - m_end < atLeast) {
            const std::size_t capacity = std::max(m_capacity * 2, m_end + atLeast);
            auto data = std::make_unique_for_overwrite<char[]>(capacity);
            if (!empty()) {
                std::memcpy(data.get(), m_data.get() + m_begin, size());
            }
            m_end -= m_begin;
            m_begin = 0;
            m_data = std::move(data);
            m_capacity = capacity;
        }
        return { m_data.get() + m_end, m_capacity - m_end };
    }

    // `count` bytes were written at the start of room().
    void commit(std::size_t count) { m_end += count; }

    // Gives the storage back when it is empty and larger than `keep` bytes.
    void releaseIfLarger(std::size_t keep) {
        if (empty() && m_capacity > keep) {
            m_data.reset();
            m_capacity = 0;
        }
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity { 0 };
    std::size_t m_begin { 0 };
    std::size_t m_end { 0 };
};

} // namespace pqv::rpc::detail
