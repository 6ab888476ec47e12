// The PROXY protocol side of a server connection: the header a trusted load balancer puts before the
// connection's own bytes, read to its last byte and no further, so that what follows is the transport's
// (a TLS handshake, or frames) as if the client had sent it straight.
#include "ServerConnection.h"
#include "ServerContext.h"

#include "rpc/detail/ProxyHeader.h"

#include <sys/socket.h>

#include <cerrno>

namespace pqv::rpc {

void ServerConnection::readProxyHeader() {
    armIdleTimer();
    m_reading = true;
    m_socket.async_wait(asio::socket_base::wait_read,
                        [self = shared_from_this()](const asio::error_code& error) {
                            self->m_reading = false;
                            if (error || self->m_closed) {
                                self->closeNow();
                                return;
                            }
                            self->proxyHeaderRead();
                        });
}

// Takes what has come of the header, never more than the header: its fixed part, then the length that
// part announces. A connection whose first byte begins no header goes on without one.
void ServerConnection::proxyHeaderRead() {
    if (m_proxyHeader.empty()) {
        unsigned char first = 0;
        const ssize_t peeked = ::recv(m_socket.native_handle(), &first, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            readProxyHeader();
            return;
        }
        if (peeked <= 0) {
            closeNow();
            return;
        }
        if (first != detail::ProxyHeaderFirstByte) {
            beginTransport();
            return;
        }
    }
    for (;;) {
        std::size_t wanted = detail::ProxyHeaderFixedBytes;
        if (m_proxyHeader.size() >= wanted) {
            const auto body = detail::proxyHeaderBodyBytes(
                std::span<const unsigned char, detail::ProxyHeaderFixedBytes>(m_proxyHeader.data(), wanted));
            if (!body) {
                fail("O cabeçalho do balanceador de carga (protocolo PROXY versão 2) é inválido; a conexão "
                     "foi "
                     "encerrada.");
                return;
            }
            wanted += *body;
        }
        if (m_proxyHeader.size() == wanted)
            break;
        const std::size_t had = m_proxyHeader.size();
        m_proxyHeader.resize(wanted);
        asio::error_code error;
        const std::size_t received =
            m_socket.read_some(asio::buffer(m_proxyHeader.data() + had, wanted - had), error);
        m_proxyHeader.resize(had + received);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            readProxyHeader();
            return;
        }
        if (error) {
            closeNow();
            return;
        }
    }
    if (const auto source = detail::proxyHeaderSource(m_proxyHeader))
        m_peer = *source;
    m_proxyHeader = {};
    beginTransport();
}

} // namespace pqv::rpc
