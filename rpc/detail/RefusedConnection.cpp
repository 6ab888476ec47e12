/*
 * Turns a connection away with a notice, then closes it once the peer is done or the grace time is
 * over. refuse() creates the object and start() sets a timer and the write going side by side;
 * after the write, drain() reads until an error or end of stream. No owner keeps the object: the
 * pending handlers hold it through shared_from_this(), and it dies with the last of them.
 */
#include "rpc/detail/RefusedConnection.h"

namespace pqv::rpc::detail {

namespace {

constexpr int MaxLingering = 256;
// Raised in the constructor and lowered in the destructor, so it counts the objects alive.
std::atomic<int> lingering { 0 };

} // namespace

void RefusedConnection::refuse(asio::ip::tcp::socket socket, std::string notice,
                               std::chrono::milliseconds grace) {
    if (notice.empty() || lingering.load() >= MaxLingering) {
        asio::error_code ignored;
        socket.close(ignored);
        return;
    }
    // start() calls shared_from_this(), which needs a shared_ptr to own the object already, so the
    // constructor cannot do this work.
    std::make_shared<RefusedConnection>(std::move(socket), std::move(notice))->start(grace);
}

RefusedConnection::RefusedConnection(asio::ip::tcp::socket socket, std::string notice)
    : m_socket(std::move(socket))
    , m_timer(m_socket.get_executor())
    , m_notice(std::move(notice)) {
    ++lingering;
}

RefusedConnection::~RefusedConnection() {
    --lingering;
}

void RefusedConnection::start(std::chrono::milliseconds grace) {
    m_timer.expires_after(grace);
    // The error code is ignored on purpose: a cancelled timer closes the socket just as an expired
    // one does.
    m_timer.async_wait([self = shared_from_this()](const asio::error_code&) {
        asio::error_code ignored;
        self->m_socket.close(ignored);
    });
    asio::async_write(m_socket, asio::buffer(m_notice),
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                          if (error) {
                              self->m_timer.cancel();
                              return;
                          }
                          asio::error_code ignored;
                          // Only the sending side ends here, because closing with input unread can
                          // make TCP send a reset that costs the peer the notice.
                          self->m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                          self->drain();
                      });
}

void RefusedConnection::drain() {
    m_socket.async_read_some(asio::buffer(m_discard),
                             [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                                 if (error) {
                                     self->m_timer.cancel();
                                     asio::error_code ignored;
                                     self->m_socket.close(ignored);
                                     return;
                                 }
                                 self->drain();
                             });
}

} // namespace pqv::rpc::detail
