#include "ServerConnection.h"

#include "ProtocolError.h"

#include <chrono>

namespace pqv::rpc {

namespace {

// A body is read in growing parts, so that a peer announcing a large frame and sending little of it
// holds little memory.
constexpr std::size_t FirstBodyPart = 64 * 1024;
// Buffers larger than this are given back after use.
constexpr std::size_t KeptBufferBytes = 1024 * 1024;

std::string durationText(std::chrono::milliseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    if (seconds >= 60 && seconds % 60 == 0) {
        return std::to_string(seconds / 60) + " min";
    }
    if (seconds >= 1) {
        return std::to_string(seconds) + " s";
    }
    return std::to_string(duration.count()) + " ms";
}

void releaseIfLarge(std::string& buffer) {
    if (buffer.capacity() > KeptBufferBytes) {
        std::string().swap(buffer);
    }
}

} // namespace

ServerConnection::ServerConnection(asio::ip::tcp::socket socket, std::shared_ptr<ServerContext> context,
                                   std::shared_ptr<std::atomic<std::size_t>> threadLoad)
    : m_socket(std::move(socket))
    , m_timer(m_socket.get_executor())
    , m_context(std::move(context))
    , m_threadLoad(std::move(threadLoad)) {
    ++m_context->connections;
    ++*m_threadLoad;
    asio::error_code error;
    const auto endpoint = m_socket.remote_endpoint(error);
    m_peer =
        error ? std::string("?") : endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
    m_socket.set_option(asio::ip::tcp::no_delay(true), error);
}

ServerConnection::~ServerConnection() {
    --m_context->connections;
    --*m_threadLoad;
}

void ServerConnection::start() {
    const std::size_t limit = m_context->settings.maxConnections;
    if (m_context->connections > limit) {
        fail("O servidor de aplicação atingiu o limite de " + std::to_string(limit) +
             " conexões simultâneas.");
        return;
    }
    readHeader();
}

void ServerConnection::readHeader() {
    armIdleTimer();
    m_reading = true;
    asio::async_read(m_socket, asio::buffer(m_header),
                     [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                         if (self->readFailed(error)) {
                             return;
                         }
                         std::size_t size = 0;
                         try {
                             size = Frame::bodySize(self->m_header, self->m_context->settings.limits);
                         } catch (const ProtocolError& refusal) {
                             self->fail(refusal.what());
                             return;
                         }
                         self->readBody(size);
                     });
}

void ServerConnection::readBody(std::size_t size) {
    m_body.clear();
    readBodyPart(size);
}

void ServerConnection::readBodyPart(std::size_t size) {
    const std::size_t received = m_body.size();
    const std::size_t part = std::min(size - received, std::max(FirstBodyPart, received));
    m_body.resize(received + part);
    m_reading = true;
    asio::async_read(m_socket, asio::buffer(m_body.data() + received, part),
                     [self = shared_from_this(), size](const asio::error_code& error, std::size_t) {
                         if (self->readFailed(error)) {
                             return;
                         }
                         if (self->m_body.size() < size) {
                             self->readBodyPart(size);
                         } else {
                             self->handleFrame();
                         }
                     });
}

// Ends the read path when the read failed or the connection is being closed; true when it did.
bool ServerConnection::readFailed(const asio::error_code& error) {
    m_reading = false;
    if (error) {
        // The peer went away or the connection was closed here: nothing more to say to anyone.
        closeNow();
        return true;
    }
    if (m_closing) {
        discardUntilEnd();
        return true;
    }
    return false;
}

void ServerConnection::handleFrame() {
    std::optional<Message> message;
    try {
        message = Message::fromVariant(Frame::decodeBody(m_body, m_context->settings.limits));
    } catch (const ProtocolError& refusal) {
        fail(refusal.what());
        return;
    }
    releaseIfLarge(m_body);
    if (!m_session) {
        if (message->kind() != Message::Kind::SessionStart) {
            fail("A conexão deve começar pelo início de sessão, que nomeia o objeto do servidor.");
            return;
        }
        handleSessionStart(*message);
        return;
    }
    if (message->kind() != Message::Kind::Call) {
        fail(message->kind() == Message::Kind::SessionStart
                 ? "A sessão desta conexão já foi iniciada."
                 : "O cliente enviou uma mensagem que não é uma chamada.");
        return;
    }
    handleCall(*message);
}

void ServerConnection::handleSessionStart(const Message& message) {
    const std::string& expected = m_context->settings.objectName;
    if (message.objectName() != expected) {
        send(Message::sessionRefused("Objeto desconhecido no servidor de aplicação: \"" +
                                     message.objectName() + "\"."),
             AfterSend::Close);
        return;
    }
    SessionVerdict verdict;
    try {
        verdict = m_context->authenticate(message.operatorCode(), message.secret());
    } catch (const std::exception& error) {
        verdict =
            SessionVerdict::refuse(std::string("Não foi possível verificar o operador: ") + error.what());
    }
    if (!verdict.accepted) {
        send(Message::sessionRefused(verdict.refusal), AfterSend::Close);
        return;
    }
    m_session = Session { message.objectName(), message.operatorCode(), m_peer };
    send(Message::sessionAccepted(), AfterSend::ReadNext);
}

void ServerConnection::handleCall(Message& message) {
    const auto started = std::chrono::steady_clock::now();
    std::optional<std::string> error;
    Variant result;
    if (const MethodRegistry::Method* method = m_context->methods.find(message.method())) {
        try {
            result = (*method)(*m_session, message.arguments());
        } catch (const std::exception& raised) {
            error = raised.what();
        } catch (...) {
            error = "Erro interno do servidor de aplicação.";
        }
    } else {
        error =
            "Método desconhecido no objeto \"" + m_session->objectName + "\": \"" + message.method() + "\".";
    }
    if (m_context->callFinished) {
        const auto duration =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        m_context->callFinished(CallReport { *m_session, message.method(), duration, error });
    }
    const std::int64_t id = message.id();
    if (error) {
        send(Message::failedAnswer(id, std::move(*error)), AfterSend::ReadNext);
        return;
    }
    try {
        m_outgoing =
            Frame::encode(Message::answer(id, std::move(result)).toVariant(), m_context->settings.limits);
    } catch (const ProtocolError& refusal) {
        send(Message::failedAnswer(id, "A resposta de " + message.method() +
                                           " não pôde ser enviada: " + refusal.what()),
             AfterSend::ReadNext);
        return;
    }
    write(AfterSend::ReadNext);
}

void ServerConnection::send(Message message, AfterSend after) {
    try {
        m_outgoing = Frame::encode(std::move(message).toVariant(), m_context->settings.limits);
    } catch (const ProtocolError&) {
        // Only an answer carries values of the methods; every other message is small and well formed.
        closeNow();
        return;
    }
    write(after);
}

void ServerConnection::write(AfterSend after) {
    armIdleTimer();
    m_writing = true;
    asio::async_write(m_socket, asio::buffer(m_outgoing),
                      [self = shared_from_this(), after](const asio::error_code& error, std::size_t) {
                          self->m_writing = false;
                          releaseIfLarge(self->m_outgoing);
                          if (error) {
                              self->closeNow();
                          } else if (after == AfterSend::Close || self->m_closing) {
                              self->linger();
                          } else {
                              self->readHeader();
                          }
                      });
}

void ServerConnection::fail(const std::string& reason) {
    if (m_context->connectionFailed) {
        m_context->connectionFailed(m_peer, reason);
    }
    closeWithReason(reason);
}

void ServerConnection::closeWithReason(const std::string& reason) {
    m_closing = true;
    if (m_writing) {
        // A peer that does not take what it is sent will not read a reason either.
        closeNow();
        return;
    }
    send(Message::closing(reason), AfterSend::Close);
}

// After the last message: no more sending, and whatever the peer still sends is read and dropped for a
// short while, so that the peer gets the last message instead of a reset.
void ServerConnection::linger() {
    m_closing = true;
    asio::error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    setDeadline(m_context->settings.closingGrace);
    if (!m_reading) {
        discardUntilEnd();
    }
}

void ServerConnection::discardUntilEnd() {
    m_reading = true;
    m_socket.async_read_some(asio::buffer(m_discard),
                             [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                                 self->m_reading = false;
                                 if (error) {
                                     self->closeNow();
                                 } else {
                                     self->discardUntilEnd();
                                 }
                             });
}

void ServerConnection::closeNow() {
    m_closing = true;
    m_closed = true;
    m_timer.cancel();
    asio::error_code ignored;
    m_socket.close(ignored);
}

// One timer per connection, waiting for the deadline; moving the deadline later costs no timer operation,
// only the time it is kept in, which matters since every read and write moves it.
void ServerConnection::setDeadline(std::chrono::milliseconds fromNow) {
    m_deadline = std::chrono::steady_clock::now() + fromNow;
    if (!m_timerWaiting || m_deadline < m_timer.expiry()) {
        waitForDeadline();
    }
}

void ServerConnection::waitForDeadline() {
    m_timerWaiting = true;
    m_timer.expires_at(m_deadline);
    m_timer.async_wait([weak = weak_from_this()](const asio::error_code& error) {
        const auto self = weak.lock();
        if (!self || error == asio::error::operation_aborted || self->m_closed) {
            // Closed, or waiting again for an earlier deadline.
            return;
        }
        self->m_timerWaiting = false;
        if (std::chrono::steady_clock::now() < self->m_deadline) {
            self->waitForDeadline();
        } else {
            self->onDeadline();
        }
    });
}

void ServerConnection::armIdleTimer() {
    setDeadline(m_context->settings.idleTimeout);
}

// Idle for too long, or a closing connection whose grace is over, or a peer that does not take what it is
// sent.
void ServerConnection::onDeadline() {
    if (m_closing || m_writing) {
        closeNow();
        return;
    }
    closeWithReason("Conexão encerrada pelo servidor de aplicação após " +
                    durationText(m_context->settings.idleTimeout) + " sem atividade.");
}

} // namespace pqv::rpc
