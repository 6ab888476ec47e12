/*
 * Carries remote calls over one TCP connection, in plaintext or through TLS, with one answer
 * awaited at a time. A client connects first, then starts a session, then makes calls; session
 * start and calls both go through one exchange, which sends a frame, reads the 4-byte header and
 * then the body it announces, and decodes the message. Connecting, the handshake and TLS traffic
 * run as asio operations bounded by a timed run of the io context, while plaintext traffic uses
 * blocking system calls bounded by socket time limits. Received bytes gather in the connection's
 * inbox, which may hold more than was asked for. Transport failures become ConnectionError, and
 * the calling method then drops the connection.
 */
#include "Client.h"

#include "ConnectionError.h"
#include "Frame.h"
#include "Message.h"
#include "ProtocolError.h"
#include "RemoteError.h"
#include "SystemErrorText.h"

#include "rpc/detail/Asio.h"
#include "rpc/detail/ReceiveBuffer.h"
#include "rpc/detail/TlsContext.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <functional>
#include <optional>

namespace pqv::rpc {

namespace {

using Clock = std::chrono::steady_clock;

// Received bytes beyond this are given back after the answer that needed them.
constexpr std::size_t KeptBufferBytes = 1024 * 1024;
// The least room offered to one read. Waiting for a 4-byte header therefore also picks up a short
// body: if an answer of 4 + 100 bytes arrives whole, the first read brings 104 and the wait for
// the body returns without another system call.
constexpr std::size_t ReceiveChunk = 64 * 1024;

// Whole seconds are written as seconds and the rest as milliseconds, so nothing is rounded: 30000
// ms gives "30 s" and 1500 ms gives "1500 ms".
std::string durationText(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) {
        return std::to_string(duration.count() / 1000) + " s";
    }
    return std::to_string(duration.count()) + " ms";
}

// Turns the error into the end of a Portuguese sentence; the caller adds the full stop. Errors
// without a phrase of their own keep the system's text in parentheses, so the detail is not lost.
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
    return "erro de rede (" + systemErrorText(error) + ")";
}

// How a send or a receive ended, short of success.
enum class Failure { None, TimedOut, Lost };

} // namespace

// The connection is made with asio (resolving and connecting within a time limit); after that the socket
// is used blocking, with the kernel's send and receive time limits, so that a call costs one send and
// usually one receive, as a plain exchange of bytes does.
struct Client::Connection {
    // Declared before the socket and the TLS stream because members are destroyed in reverse
    // order: the stream refers to the socket, and the socket needs the context while it closes.
    asio::io_context io;
    asio::ip::tcp::socket socket { io };
    std::string host;
    std::uint16_t port { 0 };
    detail::ReceiveBuffer inbox;
    // The limit last handed to the kernel. Calls that keep the same timeout and need no second
    // send or receive skip both setsockopt calls.
    std::chrono::milliseconds socketTimeout { 0 };
    // Over the socket, when the connection is secure; its reads and writes run on `io` within their time.
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> tls;

    std::string where() const { return host + ":" + std::to_string(port); }
    int descriptor() { return socket.native_handle(); }

    Message exchange(const std::string& frame, const FrameLimits& limits, std::chrono::milliseconds timeout,
                     const std::string& during);

    // Runs the operations started on `io` until they end or the time runs out; false when it ran out, in
    // which case the operations have been cancelled.
    bool runFor(std::chrono::milliseconds timeout, const std::function<void()>& cancel = {}) {
        // A context that has run out of work stays stopped, and a later run would return at once
        // without doing anything; restart clears that state.
        io.restart();
        io.run_for(timeout);
        // Stopped means that no work was left, so the handlers have run. A context that is not
        // stopped still has operations pending when the time is over.
        if (io.stopped()) {
            return true;
        }
        // Closing the socket does not end an operation that is not on the socket, such as a name
        // lookup, so the caller passes a way to cancel that one.
        if (cancel) {
            cancel();
        }
        asio::error_code ignored;
        socket.close(ignored);
        // Lets the cancelled handlers run before returning. They hold references to the caller's
        // local variables, which would be gone if the handlers ran later.
        io.run();
        return false;
    }

    void setSocketTimeout(std::chrono::milliseconds timeout) {
        if (timeout == socketTimeout) {
            return;
        }
        // Splits the time into seconds and microseconds: 1500 ms is 1500000 microseconds, giving
        // tv_sec 1 and tv_usec 500000.
        const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
        // A zero time limit means none to the kernel; the shortest one stands in for it.
        timeval limit { static_cast<time_t>(micro / 1000000), static_cast<suseconds_t>(micro % 1000000) };
        if (limit.tv_sec == 0 && limit.tv_usec == 0) {
            limit.tv_usec = 1;
        }
        setsockopt(descriptor(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(descriptor(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        socketTimeout = timeout;
    }

    // Cut to whole milliseconds, so less than 1 ms left counts as 0; past the deadline the result
    // is zero or negative. Callers either stop at that or raise it to 1 ms.
    std::chrono::milliseconds remaining(Clock::time_point deadline) const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    }

    void handshake(asio::ssl::context& context, std::chrono::milliseconds timeout);

    // Writes the whole frame through TLS and returns once the handler has run, so `bytes` and
    // `result` outlive the operation that refers to them.
    Failure secureSend(const std::string& bytes, Clock::time_point deadline) {
        asio::error_code result = asio::error::would_block;
        asio::async_write(*tls, asio::buffer(bytes),
                          [&](const asio::error_code& error, std::size_t) { result = error; });
        // At least 1 ms is given even when the deadline has passed, so an operation that can
        // finish at once still does.
        if (!runFor(std::max(remaining(deadline), std::chrono::milliseconds(1)))) {
            return Failure::TimedOut;
        }
        return result ? Failure::Lost : Failure::None;
    }

    Failure secureReceive(std::size_t size, Clock::time_point deadline) {
        while (inbox.size() < size) {
            // Asks for what is missing or for one chunk, whichever is larger: with 4 of 200000
            // bytes present, the room is 199996.
            const std::span<char> room = inbox.room(std::max(ReceiveChunk, size - inbox.size()));
            asio::error_code result = asio::error::would_block;
            std::size_t received = 0;
            tls->async_read_some(asio::buffer(room.data(), room.size()),
                                 [&](const asio::error_code& error, std::size_t count) {
                                     result = error;
                                     received = count;
                                 });
            // The time left is worked out anew on each pass, so an answer that trickles in cannot
            // stretch the deadline.
            if (!runFor(std::max(remaining(deadline), std::chrono::milliseconds(1)))) {
                return Failure::TimedOut;
            }
            if (result) {
                return Failure::Lost;
            }
            inbox.commit(received);
        }
        return Failure::None;
    }

    // The first send relies on the limit that exchange has put on the socket; after a partial send
    // the limit is cut to what remains.
    Failure sendAll(const std::string& bytes, Clock::time_point deadline) {
        if (tls) {
            return secureSend(bytes, deadline);
        }
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL makes a send on a broken connection fail with an error; otherwise
            // SIGPIPE would by default end the process.
            const ssize_t result =
                ::send(descriptor(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (result < 0) {
                if (errno == EINTR) {
                    continue;
                }
                // On a blocking socket these codes mean that the kernel's time limit ran out, not
                // that the caller should try again.
                return errno == EAGAIN || errno == EWOULDBLOCK ? Failure::TimedOut : Failure::Lost;
            }
            sent += static_cast<std::size_t>(result);
            if (sent < bytes.size()) {
                const auto left = remaining(deadline);
                if (left.count() <= 0) {
                    return Failure::TimedOut;
                }
                // The kernel applies its limit to each system call separately, so without this
                // every further send would get the full time again.
                setSocketTimeout(left);
            }
        }
        return Failure::None;
    }

    // Makes sure `size` unused bytes are in the inbox.
    Failure receive(std::size_t size, Clock::time_point deadline) {
        if (tls) {
            return secureReceive(size, deadline);
        }
        // The first recv goes out with the limit already on the socket, which spares the usual
        // single-read answer a clock reading and a possible change of limit. Later passes,
        // including one after an interrupted recv, check the deadline.
        bool first = true;
        while (inbox.size() < size) {
            if (!first) {
                const auto left = remaining(deadline);
                if (left.count() <= 0) {
                    return Failure::TimedOut;
                }
                setSocketTimeout(left);
            }
            first = false;
            const std::span<char> room = inbox.room(std::max(ReceiveChunk, size - inbox.size()));
            const ssize_t result = ::recv(descriptor(), room.data(), room.size(), 0);
            // Zero bytes mean that the server ended the stream. The loop still lacks bytes here,
            // so even a partly received answer is lost.
            if (result == 0) {
                return Failure::Lost;
            }
            if (result < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno == EAGAIN || errno == EWOULDBLOCK ? Failure::TimedOut : Failure::Lost;
            }
            inbox.commit(static_cast<std::size_t>(result));
        }
        return Failure::None;
    }

    // Needs a successful receive of at least `size` bytes beforehand. The result is a view into
    // the inbox, not a copy, so it must be used before the inbox is filled again or released.
    // Bytes beyond `size` stay for the next take.
    std::string_view take(std::size_t size) {
        const std::string_view bytes = inbox.unread().substr(0, size);
        inbox.consume(size);
        return bytes;
    }
};

Client::Client() = default;

Client::~Client() = default;

// Builds the new connection in a local pointer and stores it only after the last step, so any
// exception on the way leaves the client closed. The earlier connection is gone even when the new
// one fails.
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
    // A placeholder that the handlers overwrite with the real outcome.
    asio::error_code result = asio::error::would_block;
    Connection& raw = *connection;
    // The connect is started from inside the resolve handler, so both run in the same runFor and
    // share one timeout.
    resolver.async_resolve(
        host, std::to_string(port), asio::ip::tcp::resolver::numeric_service,
        [&](const asio::error_code& error, const asio::ip::tcp::resolver::results_type& found) {
            if (error) {
                result = error;
                return;
            }
            if (!m_localAddress.empty()) {
                // Bound first, so to the first address only (connecting to a list reopens the socket).
                const asio::ip::tcp::endpoint local(asio::ip::make_address(m_localAddress, result), 0);
                // A lookup that succeeded has at least one entry. Each step below runs only while
                // `result` is clear, so the first failure, including a local address that cannot
                // be parsed, is the one reported. The socket takes the protocol of the remote
                // address, and the local port 0 leaves the choice of port to the system.
                const asio::ip::tcp::endpoint remote = found.begin()->endpoint();
                if (!result)
                    raw.socket.open(remote.protocol(), result);
                if (!result)
                    raw.socket.bind(local, result);
                if (!result)
                    raw.socket.async_connect(
                        remote, [&](const asio::error_code& connectError) { result = connectError; });
                return;
            }
            // Without a fixed local address, the resolved endpoints are tried in turn until one
            // connects.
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
        // The system may give up before our own limit, and that is reported as a timeout too.
        // Everything other than that and a refusal counts as unreachable, while the text keeps the
        // finer cause.
        const auto reason = result == asio::error::connection_refused ? ConnectionError::Reason::Refused
                            : result == asio::error::timed_out        ? ConnectionError::Reason::TimedOut
                                                                      : ConnectionError::Reason::Unreachable;
        throw ConnectionError(reason, failure + connectFailure(result) + ".");
    }
    asio::error_code ignored;
    // Small frames go out at once instead of waiting to be joined with later data, which would
    // delay each exchange.
    connection->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Asio's asynchronous connect leaves the descriptor non-blocking. Plaintext calls need it
    // blocking, or a recv before the answer arrives would fail with EAGAIN and be taken for a
    // timeout.
    connection->socket.native_non_blocking(false, ignored);
    if (m_tlsContext) {
        connection->handshake(*m_tlsContext, timeout);
    }
    m_connection = std::move(connection);
}

void Client::setTrustedCaFile(const std::filesystem::path& caFile) {
    // Affects the next connect, not an open connection. The assignment happens after the context
    // has been built, so a file that raises leaves the earlier setting in place.
    m_tlsContext = caFile.empty() ? nullptr : detail::clientTlsContext(caFile);
}

namespace {

// Why the server's certificate was not accepted, for the user.
std::string certificateFailure(long verifyResult, const std::string& host) {
    // Causes without a phrase of their own carry OpenSSL's description in parentheses.
    switch (verifyResult) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return "o certificado do servidor não é válido para " + host;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "o certificado do servidor está vencido";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "o certificado do servidor ainda não é válido";
    default:
        return "o certificado do servidor não é confiável (" +
               std::string(X509_verify_cert_error_string(verifyResult)) + ")";
    }
}

} // namespace

// The TLS handshake within the time left of the connection's; the server's certificate must chain to a
// trusted authority and name `host` (a name, or an address).
void Client::Connection::handshake(asio::ssl::context& context, std::chrono::milliseconds timeout) {
    tls = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket&>>(socket, context);
    SSL* ssl = tls->native_handle();
    asio::error_code notAnAddress;
    // Parsed only to tell an address from a name; the parsed value is dropped.
    asio::ip::make_address(host, notAnAddress);
    X509_VERIFY_PARAM* check = SSL_get0_param(ssl);
    // A name is also sent to the server, which may choose its certificate by it; the TLS extension
    // for this does not admit addresses. The expected name or address has to be set before the
    // handshake, since the certificate is checked during it.
    if (notAnAddress) {
        // SSL_set_tlsext_host_name, without its C cast.
        SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(host.c_str()));
        X509_VERIFY_PARAM_set1_host(check, host.c_str(), host.size());
    } else {
        X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str());
    }
    const std::string failure =
        "Não foi possível estabelecer uma conexão segura com o servidor de aplicação em " + where() + ": ";
    asio::error_code result = asio::error::would_block;
    tls->async_handshake(asio::ssl::stream_base::client,
                         [&](const asio::error_code& error) { result = error; });
    if (!runFor(timeout)) {
        throw ConnectionError(ConnectionError::Reason::TimedOut,
                              failure + "tempo de espera esgotado (" + durationText(timeout) + ").");
    }
    if (!result) {
        return;
    }
    // Separates a rejected certificate from other handshake failures. If verification reports no
    // error, the cause lies elsewhere, for example a server that answers in plaintext, and the
    // handshake's own error is shown.
    const long verifyResult = SSL_get_verify_result(ssl);
    if (verifyResult != X509_V_OK) {
        throw ConnectionError(ConnectionError::Reason::Untrusted,
                              failure + certificateFailure(verifyResult, host) + ".");
    }
    throw ConnectionError(ConnectionError::Reason::Untrusted,
                          failure + "o servidor não respondeu com TLS (" + systemErrorText(result) + ").");
}

// Destroying the connection closes the socket and drops unread bytes; no closing message is sent
// to the server.
void Client::close() {
    m_connection.reset();
}

// The socket is checked as well because a timed-out operation in runFor closes it while the
// connection object still exists.
bool Client::isOpen() const {
    return m_connection && m_connection->socket.is_open();
}

// Also returns true when there was no open connection to begin with, so true means that a new
// connect is needed.
bool Client::serverHasClosed() {
    if (!isOpen()) {
        return true;
    }
    char byte = 0;
    // Peeks at one byte without removing it and without waiting. Having nothing to read is the
    // healthy state between calls, provided that no bytes are left over in the inbox either.
    const ssize_t result = ::recv(m_connection->descriptor(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && m_connection->inbox.empty()) {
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
    // One deadline covers sending, the header and the body. This method raises on failure but does
    // not close; startSession and call do that in their catch blocks.
    const auto deadline = Clock::now() + timeout;
    // Set before each exchange because the previous one may have left a shorter limit on the
    // socket.
    setSocketTimeout(timeout);
    Failure failure = sendAll(frame, deadline);
    std::optional<std::string> refusal;
    std::size_t bodySize = 0;
    if (failure == Failure::None) {
        failure = receive(Frame::HeaderSize, deadline);
    }
    if (failure == Failure::None) {
        Frame::Header header {};
        const std::string_view bytes = take(Frame::HeaderSize);
        // Copied into the header array because `take` gives only a view into the inbox, which the
        // wait for the body may fill further.
        std::copy_n(bytes.data(), Frame::HeaderSize, header.begin());
        try {
            // Checks the announced length before any room is requested for the body, so a length
            // of 0 or over the limit stops here.
            bodySize = Frame::bodySize(header, limits);
        } catch (const ProtocolError& error) {
            refusal = error.what();
        }
    }
    if (failure == Failure::None && !refusal) {
        failure = receive(bodySize, deadline);
    }
    if (failure == Failure::TimedOut) {
        throw ConnectionError(ConnectionError::Reason::TimedOut,
                              "O servidor de aplicação em " + where() + " não respondeu em " +
                                  durationText(timeout) + " (" + during + "); a conexão foi encerrada.");
    }
    if (failure == Failure::Lost) {
        throw ConnectionError(ConnectionError::Reason::Lost, "A conexão com o servidor de aplicação em " +
                                                                 where() + " foi perdida (" + during + ").");
    }
    const auto badAnswer = [&](const std::string& detail) {
        return ConnectionError(ConnectionError::Reason::BadAnswer,
                               "Resposta inválida do servidor de aplicação em " + where() + ": " + detail);
    };
    if (refusal) {
        throw badAnswer(*refusal);
    }
    std::optional<Message> message;
    try {
        // Decoding must come before the inbox is released below, since the body is a view into it.
        message = Message::fromVariant(Frame::decodeBody(take(bodySize), limits));
    } catch (const ProtocolError& error) {
        throw badAnswer(error.what());
    }
    inbox.releaseIfLarger(KeptBufferBytes);
    // The server may send this in place of any answer, so it is handled here for both session
    // start and calls. The text relies on fromVariant filling in the reason for this kind.
    if (message->kind() == Message::Kind::Closing) {
        throw ConnectionError(ConnectionError::Reason::ClosedByServer,
                              "O servidor de aplicação em " + where() +
                                  " encerrou a conexão: " + *message->error());
    }
    return std::move(*message);
}

void Client::startSession(const std::string& objectName, const std::string& operatorCode,
                          const std::string& secret) {
    if (!isOpen()) {
        throw ConnectionError(ConnectionError::Reason::NotConnected,
                              "Não há conexão com o servidor de aplicação.");
    }
    const std::string where = m_connection->where();
    try {
        // Encoding happens inside the try block, so here a value over the limit closes the
        // connection, unlike in `call`.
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
        // Covers a refusal as well as a broken exchange: after this method either the session was
        // accepted or the client is closed.
        close();
        throw;
    }
}

Variant Client::call(const std::string& method, const VariantArray& arguments) {
    if (!isOpen()) {
        throw ConnectionError(ConnectionError::Reason::NotConnected,
                              "Não há conexão com o servidor de aplicação.");
    }
    // The first call gets id 1. The counter belongs to the client and is not reset by connect, so
    // ids keep growing across connections.
    const std::int64_t id = ++m_lastId;
    // A call that cannot be encoded is refused here, before anything is sent; the connection stays.
    const std::string frame = Frame::encode(Message::call(id, method, arguments).toVariant(), m_limits);
    const std::string where = m_connection->where();
    std::optional<Message> answer;
    try {
        answer = m_connection->exchange(frame, m_limits, m_callTimeout, "chamada de " + method);
        // An answer with another id means that the two sides are out of step, and later answers
        // could not be matched to their calls.
        if (answer->kind() != Message::Kind::Answer || answer->id() != id) {
            throw ConnectionError(ConnectionError::Reason::BadAnswer,
                                  "Resposta inválida do servidor de aplicação em " + where +
                                      ": não responde à chamada de " + method + ".");
        }
    } catch (...) {
        // A late answer must not be read as the answer to the next call, so no failed exchange
        // leaves the connection in use.
        close();
        throw;
    }
    // Checked outside the try block on purpose: an error from the method is a complete, valid
    // answer, so the connection stays open for the next call.
    if (answer->error()) {
        throw RemoteError(*answer->error());
    }
    // Moved out of the local message, so a large result is not copied.
    return std::move(answer->result());
}

} // namespace pqv::rpc
