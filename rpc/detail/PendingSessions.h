#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace pqv::rpc {
class ServerConnection;
}

namespace pqv::rpc::detail {

// The connections of a server that have not started their session yet, in the order they came, within a
// budget of their own: when one more comes than the budget holds, the oldest must make room. So silent or
// slow peers can hold at most that many connections, and a newcomer who sends its session start at once
// is served however many of them keep coming. Used from every thread of the server.
class PendingSessions {
public:
    explicit PendingSessions(std::size_t capacity)
        : m_capacity(capacity) {}

    // Lists the connection and returns its ticket; `evicted` receives the oldest one when the budget is
    // exceeded (already taken off the list), or nothing.
    std::uint64_t admit(const std::shared_ptr<ServerConnection>& connection,
                        std::shared_ptr<ServerConnection>& evicted) {
        std::lock_guard lock(m_mutex);
        const std::uint64_t ticket = m_next++;
        m_waiting.emplace(ticket, connection);
        if (m_waiting.size() > m_capacity) {
            evicted = takeOldestLocked();
        }
        return ticket;
    }

    // Takes the oldest connection off the list, to make room for a newer one; nothing when none waits.
    std::shared_ptr<ServerConnection> takeOldest() {
        std::lock_guard lock(m_mutex);
        return takeOldestLocked();
    }

    // The connection has started its session or is gone; nothing when it had been taken off already.
    void leave(std::uint64_t ticket) {
        std::lock_guard lock(m_mutex);
        m_waiting.erase(ticket);
    }

private:
    std::shared_ptr<ServerConnection> takeOldestLocked() {
        while (!m_waiting.empty()) {
            const auto oldest = m_waiting.begin();
            auto connection = oldest->second.lock();
            m_waiting.erase(oldest);
            if (connection) {
                return connection;
            }
        }
        return nullptr;
    }

    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::uint64_t m_next { 1 };
    std::map<std::uint64_t, std::weak_ptr<ServerConnection>> m_waiting;
};

} // namespace pqv::rpc::detail
