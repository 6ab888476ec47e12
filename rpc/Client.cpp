#include "Client.h"

#include "ConnectionError.h"
#include "Frame.h"
#include "Message.h"
#include "ProtocolError.h"
#include "RemoteError.h"

#include "rpc/detail/Asio.h"

#include <functional>
#include <optional>

namespace pqv::rpc {

namespace {

std::string durationText(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) {
        return std::to_string(duration.count() / 1000) + " s";
    }
    return std::to_string(duration.count()) + " ms";
}

std::string connectFailure(const asio::error_code& error) {
    if (error == asio::error::connection_refused) {
        return "conexão recusada";
    }
    if (error == asio::error::host_not_found || error == asio::error::host_not_found_try_again ||
        error == asio::error::no_data || error == asio::error::service_not_found) {
        return "endereço não encontrado";
    }
    if (error == asio::error::network_unreachable || error == asio::error::network_down) {
        return "rede inacessível";
    }
    if (error == asio::error::host_unreachable) {
        return "servidor inacessível";
    }
    if (error == asio::error::timed_out) {
        return "tempo de espera esgotado";
    }
    return "erro de rede (" + error.message() + ")";
}

} // namespace

struct Client::Connection {
    asio::io_context io;
    asio::ip::tcp::socket socket { io };
    std::string host;
    std::uint16_t port { 0 };
    Frame::Header header {};
    std::string body;

    std::string where() const { return host + ":" + std::to_string(port); }

    Message exchange(const std::string& frame, const FrameLimits& limits, std::chrono::milliseconds timeout,
                     const std::string& during);

    // Runs the operations started on `io` until they end or the time runs out; false when it ran out, in
    // which case the operations have been cancelled.
    bool runFor(std::chrono::milliseconds timeout, const std::function<void()>& cancel = {}) {
        io.restart();
        io.run_for(timeout);
        if (io.stopped()) {
            return true;
        }
        if (cancel) {
            cancel();
        }
        asio::error_code ignored;
        socket.close(ignored);
        io.run();
        return false;
    }
};

Client::Client() = default;

Client::~Client() = default;

void Client::connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout) {
    close();
    auto connection = std::make_unique<Connection>();
    connection->host = host;
    connection->port = port;
    const std::string failure =
        "Não foi possível conectar ao servidor de aplicação em " + connection->where() + ": ";
    if (port == 0) {
        throw ConnectionError(ConnectionError::Reason::Unreachable, failure + "porta não informada.");
    }
    asio::ip::tcp::resolver resolver(connection->io);
    asio::error_code result = asio::error::would_block;
    Connection& raw = *connection;
    resolver.async_resolve(
        host, std::to_string(port), asio::ip::tcp::resolver::numeric_service,
        [&](const asio::error_code& error, const asio::ip::tcp::resolver::results_type& found) {
            if (error) {
                result = error;
                return;
            }
            asio::async_connect(raw.socket, found,
                                [&](const asio::error_code& connectError, const asio::ip::tcp::endpoint&) {
                                    result = connectError;
                                });
        });
    if (!connection->runFor(timeout, [&] { resolver.cancel(); })) {
        throw ConnectionError(ConnectionError::Reason::TimedOut,
                              failure + "tempo de espera esgotado (" + durationText(timeout) + ").");
    }
    if (result) {
        const auto reason = result == asio::error::connection_refused ? ConnectionError::Reason::Refused
                            : result == asio::error::timed_out        ? ConnectionError::Reason::TimedOut
                                                                      : ConnectionError::Reason::Unreachable;
        throw ConnectionError(reason, failure + connectFailure(result) + ".");
    }
    asio::error_code ignored;
    connection->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Only serverHasClosed() reads synchronously, and it must not wait.
    connection->socket.non_blocking(true, ignored);
    m_connection = std::move(connection);
}

void Client::close() {
    m_connection.reset();
}

bool Client::isOpen() const {
    return m_connection && m_connection->socket.is_open();
}

bool Client::serverHasClosed() {
    if (!isOpen()) {
        return true;
    }
    char byte = 0;
    asio::error_code error;
    m_connection->socket.receive(asio::buffer(&byte, 1), asio::socket_base::message_peek, error);
    if (error == asio::error::would_block || error == asio::error::try_again) {
        return false;
    }
    // The end of the stream, a reset, or a message nobody asked for (the server's reason for closing):
    // the connection is over either way.
    close();
    return true;
}

// Sends one frame and waits for the one that answers it.
Message Client::Connection::exchange(const std::string& frame, const FrameLimits& limits,
                                     std::chrono::milliseconds timeout, const std::string& during) {
    Connection& connection = *this;
    {
        asio::error_code result = asio::error::would_block;
        std::optional<std::string> refusal;
        asio::async_write(
            connection.socket, asio::buffer(frame), [&](const asio::error_code& writeError, std::size_t) {
                if (writeError) {
                    result = writeError;
                    return;
                }
                asio::async_read(connection.socket, asio::buffer(connection.header),
                                 [&](const asio::error_code& headerError, std::size_t) {
                                     if (headerError) {
                                         result = headerError;
                                         return;
                                     }
                                     try {
                                         connection.body.resize(Frame::bodySize(connection.header, limits));
                                     } catch (const ProtocolError& error) {
                                         refusal = error.what();
                                         return;
                                     }
                                     asio::async_read(connection.socket, asio::buffer(connection.body),
                                                      [&](const asio::error_code& bodyError, std::size_t) {
                                                          result = bodyError;
                                                      });
                                 });
            });
        const std::string where = connection.where();
        if (!connection.runFor(timeout)) {
            throw ConnectionError(ConnectionError::Reason::TimedOut,
                                  "O servidor de aplicação em " + where + " não respondeu em " +
                                      durationText(timeout) + " (" + during + "); a conexão foi encerrada.");
        }
        const auto badAnswer = [&](const std::string& detail) {
            return ConnectionError(ConnectionError::Reason::BadAnswer,
                                   "Resposta inválida do servidor de aplicação em " + where + ": " + detail);
        };
        if (refusal) {
            throw badAnswer(*refusal);
        }
        if (result) {
            throw ConnectionError(ConnectionError::Reason::Lost, "A conexão com o servidor de aplicação em " +
                                                                     where + " foi perdida (" + during +
                                                                     ").");
        }
        std::optional<Message> message;
        try {
            message = Message::fromVariant(Frame::decodeBody(connection.body, limits));
        } catch (const ProtocolError& error) {
            throw badAnswer(error.what());
        }
        if (connection.body.capacity() > 1024 * 1024) {
            std::string().swap(connection.body);
        }
        if (message->kind() == Message::Kind::Closing) {
            throw ConnectionError(ConnectionError::Reason::ClosedByServer,
                                  "O servidor de aplicação em " + where +
                                      " encerrou a conexão: " + *message->error());
        }
        return std::move(*message);
    }
}

void Client::startSession(const std::string& objectName, const std::string& operatorCode,
                          const std::string& secret) {
    if (!isOpen()) {
        throw ConnectionError(ConnectionError::Reason::NotConnected,
                              "Não há conexão com o servidor de aplicação.");
    }
    const std::string where = m_connection->where();
    try {
        Message answer = m_connection->exchange(
            Frame::encode(Message::sessionStart(objectName, operatorCode, secret).toVariant(), m_limits),
            m_limits, m_callTimeout, "início de sessão");
        if (answer.kind() != Message::Kind::SessionAnswer) {
            throw ConnectionError(ConnectionError::Reason::BadAnswer,
                                  "Resposta inválida do servidor de aplicação em " + where +
                                      ": o início de sessão não foi respondido.");
        }
        if (answer.error()) {
            throw ConnectionError(ConnectionError::Reason::SessionRefused,
                                  "O servidor de aplicação em " + where +
                                      " recusou a sessão: " + *answer.error());
        }
    } catch (...) {
        close();
        throw;
    }
}

Variant Client::call(const std::string& method, const VariantArray& arguments) {
    if (!isOpen()) {
        throw ConnectionError(ConnectionError::Reason::NotConnected,
                              "Não há conexão com o servidor de aplicação.");
    }
    const std::int64_t id = ++m_lastId;
    // A call that cannot be encoded is refused here, before anything is sent; the connection stays.
    std::string frame = Frame::encode(Message::call(id, method, arguments).toVariant(), m_limits);
    const std::string where = m_connection->where();
    std::optional<Message> answer;
    try {
        answer = m_connection->exchange(frame, m_limits, m_callTimeout, "chamada de " + method);
        if (answer->kind() != Message::Kind::Answer || answer->id() != id) {
            throw ConnectionError(ConnectionError::Reason::BadAnswer,
                                  "Resposta inválida do servidor de aplicação em " + where +
                                      ": não responde à chamada de " + method + ".");
        }
    } catch (...) {
        close();
        throw;
    }
    if (answer->error()) {
        throw RemoteError(*answer->error());
    }
    return std::move(answer->result());
}

} // namespace pqv::rpc
