/*
 * Carries one connection through its requests as a chain of asynchronous steps: readHeader,
 * onHeader, onBody if there is a body, dispatch to a worker, then write, which starts again at
 * readHeader or closes. One step is pending at a time, and its handler holds a shared_ptr to the
 * session, so the session lives until no handler refers to it. WebSession holds the chain, and
 * PlainSession and TlsSession supply the stream and the way to start and close it.
 */
#pragma once

#include "web/SurveyPages.h"
#include "web/WebServer.h"

#include "web/Beast.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace pqv::web::detail {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// What every connection of one server shares; it outlives them all.
struct WebShared {
    WebServerSettings settings;
    WebServer::Handler handler;
    WebServer::Log log;
    // Belongs to WebServer::Running, which joins the pool before it is destroyed.
    net::thread_pool& workers;
    // Raised by the server just before it makes a session and lowered by the session's destructor;
    // the two must stay paired or the connection limit drifts.
    std::atomic<std::size_t> connections { 0 };
};

// One connection: reads a request within the bounds, lets a worker answer it, writes the answer, and goes
// on with the next request while the connection is kept alive. Derived gives stream(), secure() and
// close().
template <typename Derived>
class WebSession {
public:
    WebSession(std::shared_ptr<WebShared> shared, std::string peer)
        : m_shared(std::move(shared))
        , m_peer(std::move(peer)) {}

    // The place in the limit is freed here and not in close, since the session may outlive its
    // socket while a worker still holds it.
    ~WebSession() { --m_shared->connections; }

protected:
    void readHeader() {
        // A parser serves one message only, so each request gets a new one. m_buffer is kept,
        // because it may already hold bytes of the body or of the next request.
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_shared->settings.headerLimit));
        m_parser->body_limit(m_shared->settings.bodyLimit);
        // One deadline for the whole header, however many pieces it comes in. It also ends a
        // kept-alive connection that sends nothing more.
        lowest().expires_after(m_shared->settings.headerDeadline);
        http::async_read_header(
            derived().stream(), m_buffer, *m_parser,
            beast::bind_front_handler(&WebSession::onHeader, derived().shared_from_this()));
    }

private:
    Derived& derived() { return static_cast<Derived&>(*this); }
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(derived().stream()); }

    // Errors after which there is nobody to answer, such as a client that has left or a deadline
    // that has passed. The connection is closed without a page; other errors get a refusal.
    static bool connectionEnded(const beast::error_code& error) {
        return error == http::error::end_of_stream || error == beast::error::timeout ||
               error == net::error::operation_aborted || error == net::error::connection_reset ||
               error == net::error::eof || error == ssl::error::stream_truncated;
    }

    void onHeader(beast::error_code error, std::size_t) {
        if (connectionEnded(error))
            return derived().close();
        if (error == http::error::header_limit)
            return refuse(431, "O pedido tem cabeçalhos grandes demais.");
        // A declared length over the limit is refused before the body is read.
        if (error == http::error::body_limit)
            return refuse(413, "As respostas enviadas passam do tamanho aceito.");
        if (error)
            return refuse(400, "O pedido não pôde ser lido.");
        const auto& header = m_parser->get();
        // Checked once the header is parsed, so a target that makes the header too large gets 431
        // and not 414. A target of exactly the limit passes.
        if (header.target().size() > m_shared->settings.targetLimit)
            return refuse(414, "O endereço pedido é longo demais.");
        // A request without a body, such as a plain GET, is complete here.
        if (m_parser->is_done())
            return dispatch();
        // Replaces what was left of the header's deadline.
        lowest().expires_after(m_shared->settings.bodyDeadline);
        http::async_read(derived().stream(), m_buffer, *m_parser,
                         beast::bind_front_handler(&WebSession::onBody, derived().shared_from_this()));
    }

    void onBody(beast::error_code error, std::size_t) {
        // Reached by a chunked body, which declares no length and can only be found too large
        // while it arrives.
        if (error == http::error::body_limit)
            return refuse(413, "As respostas enviadas passam do tamanho aceito.");
        if (connectionEnded(error))
            return derived().close();
        if (error)
            return refuse(400, "O pedido não pôde ser lido.");
        dispatch();
    }

    void dispatch() {
        // Moves the message out of the parser. The request built from it owns its strings, so the
        // worker needs nothing from the parser or the buffer.
        auto message = m_parser->release();
        WebRequest request;
        request.method = message.method() == http::verb::get    ? WebRequest::Method::Get
                         : message.method() == http::verb::post ? WebRequest::Method::Post
                                                                : WebRequest::Method::Other;
        request.target = std::string(message.target());
        // An absent header gives an empty string.
        request.cookie = std::string(message[http::field::cookie]);
        request.contentType = std::string(message[http::field::content_type]);
        request.body = std::move(message.body());
        request.peerAddress = m_peer;
        request.secure = derived().secure();
        // With a maximum of 100, requests 1 to 99 may keep the connection and the 100th is
        // answered with a close, as 100 < 100 is false.
        const bool keepAlive =
            message.keep_alive() && ++m_served < m_shared->settings.maxRequestsPerConnection;
        // No read while a worker answers: the connection's next request waits in the socket.
        lowest().expires_never();
        // Holding self keeps the session alive while the worker is busy. Several workers may call
        // the handler and the log at once, so both must bear concurrent calls.
        net::post(m_shared->workers, [self = derived().shared_from_this(), request = std::move(request),
                                      keepAlive]() mutable {
            // Measures the handler alone, without the wait for a free worker.
            const auto started = std::chrono::steady_clock::now();
            WebResponse response;
            try {
                response = self->m_shared->handler(request);
            } catch (const std::exception&) {
                response = { 500,
                             SurveyPages::message("Erro", "Não foi possível atender o pedido agora."),
                             "text/html; charset=utf-8",
                             {},
                             false,
                             "erro" };
            }
            // Logged before the answer is written, so an entry does not mean that the client
            // received it.
            if (self->m_shared->log)
                self->m_shared->log(request, response,
                                    std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - started));
            auto& stream = self->lowest();
            // Goes back to the connection's own strand, because the stream must not be used from a
            // worker's thread.
            net::post(stream.get_executor(), [self, response = std::move(response), keepAlive]() mutable {
                self->write(std::move(response), keepAlive);
            });
        });
    }

    // Answers on the connection's own thread without calling the handler; the log is called from
    // this thread too, with a placeholder target and zero time. The connection is not kept, since
    // the rest of the refused request may be unread and would be taken for the next one.
    void refuse(unsigned status, std::string_view text) {
        WebResponse response {
            status, SurveyPages::message("Pedido recusado", text), "text/html; charset=utf-8", {}, false, {}
        };
        if (m_shared->log) {
            WebRequest request;
            request.target = "(pedido recusado)";
            request.peerAddress = m_peer;
            m_shared->log(request, response, std::chrono::microseconds(0));
        }
        write(std::move(response), false);
    }

    void write(WebResponse response, bool keepAlive) {
        // async_write only refers to the message, so it lives in a shared_ptr that the completion
        // handler holds until the write is over.
        auto message = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(response.status), 11);
        message->set(http::field::server, "pqv31400");
        message->set(http::field::content_type, response.contentType);
        message->set("Content-Security-Policy", WebServer::contentSecurityPolicy);
        message->set("X-Content-Type-Options", "nosniff");
        message->set("X-Frame-Options", "DENY");
        message->set("Referrer-Policy", "no-referrer");
        // Answers are not stored by browsers or proxies unless the handler marks them cacheable,
        // and then for one day (86400 seconds).
        message->set(http::field::cache_control, response.cacheable ? "public, max-age=86400" : "no-store");
        if (!response.cacheable)
            message->set(http::field::pragma, "no-cache");
        // Sent over TLS only, as browsers ignore this header on plain HTTP.
        if (derived().secure())
            message->set(http::field::strict_transport_security, "max-age=31536000");
        if (!response.setCookie.empty())
            message->set(http::field::set_cookie, response.setCookie);
        message->body() = std::move(response.body);
        message->keep_alive(keepAlive);
        // Sets the Content-Length from the body, so it must come after the body is assigned.
        message->prepare_payload();
        lowest().expires_after(m_shared->settings.writeDeadline);
        http::async_write(
            derived().stream(), *message,
            [self = derived().shared_from_this(), message](beast::error_code error, std::size_t) {
                if (error || !message->keep_alive())
                    return self->close();
                self->readHeader();
            });
    }

    std::shared_ptr<WebShared> m_shared;
    std::string m_peer;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    unsigned m_served { 0 };
};

// Passes itself to WebSession as Derived, so the base reaches stream, secure and close without
// virtual calls.
class PlainSession : public WebSession<PlainSession>, public std::enable_shared_from_this<PlainSession> {
public:
    PlainSession(tcp::socket&& socket, std::shared_ptr<WebShared> shared, std::string peer)
        : WebSession(std::move(shared), std::move(peer))
        , m_stream(std::move(socket)) {}

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // session.
    void start() { readHeader(); }
    beast::tcp_stream& stream() { return m_stream; }
    bool secure() const { return false; }
    // Ends the sending side, then closes the socket. Errors are ignored, as the connection is
    // given up either way.
    void close() {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.close();
    }

private:
    beast::tcp_stream m_stream;
};

// The stream refers to the ssl::context it is given, which must outlive the session.
class TlsSession : public WebSession<TlsSession>, public std::enable_shared_from_this<TlsSession> {
public:
    TlsSession(tcp::socket&& socket, ssl::context& context, std::shared_ptr<WebShared> shared,
               std::string peer, std::chrono::milliseconds handshakeDeadline)
        : WebSession(std::move(shared), std::move(peer))
        , m_stream(std::move(socket), context)
        , m_handshakeDeadline(handshakeDeadline) {}

    void start() {
        beast::get_lowest_layer(m_stream).expires_after(m_handshakeDeadline);
        m_stream.async_handshake(ssl::stream_base::server,
                                 [self = shared_from_this()](beast::error_code error) {
                                     // Without a finished handshake there is no channel to send a
                                     // page on, so the TCP connection is simply closed.
                                     if (error)
                                         return beast::get_lowest_layer(self->m_stream).close();
                                     self->readHeader();
                                 });
    }
    beast::ssl_stream<beast::tcp_stream>& stream() { return m_stream; }
    bool secure() const { return true; }
    void close() {
        // The TLS shutdown waits for the client's reply; after two seconds the wait ends, and the
        // socket is closed whatever the result.
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(2));
        m_stream.async_shutdown([self = shared_from_this()](beast::error_code) {
            beast::get_lowest_layer(self->m_stream).close();
        });
    }

private:
    beast::ssl_stream<beast::tcp_stream> m_stream;
    std::chrono::milliseconds m_handshakeDeadline;
};

} // namespace pqv::web::detail
