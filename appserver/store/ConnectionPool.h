#pragma once

#include "appserver/store/SqlConnection.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pqv::appserver {

// Up to a fixed number of open connections shared by the threads of the server. A thread leases one for
// the length of a transaction; a lease of a broken connection throws it away, so the next lease opens a
// new one.
class ConnectionPool {
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> connection);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        SqlConnection& operator*() const { return *m_connection; }
        SqlConnection* operator->() const { return m_connection.get(); }

    private:
        ConnectionPool& m_pool;
        std::unique_ptr<SqlConnection> m_connection;
    };

    ConnectionPool(Factory factory, std::size_t maximumConnections);

    // Waits until a connection is free or may be opened.
    Lease acquire();
    // Interrupts the statements running on the connections leased now.
    void interruptLeased();
    // The statements kept prepared on the connections not leased now.
    std::size_t preparedStatementCount();

private:
    void release(std::unique_ptr<SqlConnection> connection);

    Factory m_factory;
    std::size_t m_maximum;
    std::size_t m_open { 0 };
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
    std::vector<SqlConnection*> m_leased;
    std::mutex m_mutex;
    std::condition_variable m_released;
};

} // namespace pqv::appserver
