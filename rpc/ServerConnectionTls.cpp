// The TLS side of a server connection: telling a plaintext peer that the server speaks TLS only, the
// handshake, and reading through the TLS stream. Writing goes through ServerConnection::sendInBackground.
#include "ServerConnection.h"

#include <sys/socket.h>

namespace pqv::rpc {

namespace {

// The first byte of every TLS connection: a handshake record.
constexpr unsigned char TlsHandshakeRecord = 0x16;

} // namespace

// Looks at the peer's first byte before the handshake: a plaintext client (a session start frame) is told
// in plaintext, which it can read, that this server takes secure connections only.
void ServerConnection::startSecure() {
    armIdleTimer();
    m_reading = true;
    m_socket.async_wait(asio::socket_base::wait_read, [self = shared_from_this()](
                                                          const asio::error_code& error) {
        self->m_reading = false;
        if (error || self->m_closed) {
            self->closeNow();
            return;
        }
        unsigned char first = 0;
        const ssize_t peeked = ::recv(self->m_socket.native_handle(), &first, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked <= 0) {
            self->closeNow();
            return;
        }
        if (first != TlsHandshakeRecord) {
            self->m_transport = Transport::Plain;
            self->fail("O servidor de aplicação só aceita conexões seguras (TLS); informe no host o arquivo "
                       "da autoridade certificadora do servidor.");
            return;
        }
        self->handshake();
    });
}

void ServerConnection::handshake() {
    m_reading = true;
    m_tls->async_handshake(
        asio::ssl::stream_base::server, [self = shared_from_this()](const asio::error_code& error) {
            self->m_reading = false;
            if (self->m_closed) {
                return;
            }
            if (error) {
                if (self->m_context->connectionFailed) {
                    self->m_context->connectionFailed(self->m_peer, "Falha no início da conexão segura: " +
                                                                        error.message());
                }
                self->closeNow();
                return;
            }
            self->m_transport = Transport::Secure;
            self->receive();
        });
}

void ServerConnection::readSecure(std::span<char> room) {
    m_reading = true;
    m_tls->async_read_some(asio::buffer(room.data(), room.size()),
                           [self = shared_from_this()](const asio::error_code& error, std::size_t received) {
                               self->m_reading = false;
                               if (error || self->m_closed) {
                                   self->closeNow();
                               } else if (self->m_closing) {
                                   self->discardUntilEnd();
                               } else {
                                   self->m_inbox.commit(received);
                                   if (self->handleReceived() == Progress::NeedBytes) {
                                       self->receive();
                                   }
                               }
                           });
}

} // namespace pqv::rpc
