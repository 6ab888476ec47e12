/*
 * Lends database connections to threads, up to a fixed maximum, and takes them back when a Lease
 * is destroyed. One mutex guards the idle list, the leased list and m_open, which counts idle,
 * leased and still opening connections together.
 */
#include "appserver/store/ConnectionPool.h"

namespace pqv::appserver {

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> connection)
    : m_pool(pool)
    , m_connection(std::move(connection)) {}

ConnectionPool::Lease::~Lease() {
    m_pool.release(std::move(m_connection));
}

// A maximum of 0 becomes 1, since acquire would otherwise wait forever.
ConnectionPool::ConnectionPool(Factory factory, std::size_t maximumConnections)
    : m_factory(std::move(factory))
    , m_maximum(maximumConnections == 0 ? 1 : maximumConnections) {}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [&] { return !m_idle.empty() || m_open < m_maximum; });
    if (!m_idle.empty()) {
        auto connection = std::move(m_idle.back());
        m_idle.pop_back();
        m_leased.push_back(connection.get());
        return Lease(*this, std::move(connection));
    }
    // The place is reserved before the lock is dropped, so other threads can use the pool during a
    // slow connect without exceeding the maximum. A failed connect gives the place back and wakes
    // one waiter.
    ++m_open;
    lock.unlock();
    std::unique_ptr<SqlConnection> connection;
    try {
        connection = m_factory();
    } catch (...) {
        lock.lock();
        --m_open;
        m_released.notify_one();
        throw;
    }
    lock.lock();
    m_leased.push_back(connection.get());
    lock.unlock();
    return Lease(*this, std::move(connection));
}

void ConnectionPool::interruptLeased() {
    // release removes a pointer from m_leased under this same mutex before its connection can be
    // destroyed, so the pointers here stay valid.
    std::lock_guard lock(m_mutex);
    for (SqlConnection* connection : m_leased)
        connection->interrupt();
}

std::size_t ConnectionPool::preparedStatementCount() {
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const auto& connection : m_idle)
        count += connection->preparedStatementCount();
    return count;
}

void ConnectionPool::release(std::unique_ptr<SqlConnection> connection) {
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_leased, connection.get());
        // A broken connection is dropped and its place freed, so a later acquire opens a new one.
        if (connection && !connection->broken())
            m_idle.push_back(std::move(connection));
        else
            --m_open;
    }
    m_released.notify_one();
}

} // namespace pqv::appserver
