/*
 * Answers monitoring requests over HTTP on one background thread. start() binds and listens in the
 * caller's thread, so a bad address raises there, then arms the first accept and lets the new
 * thread run the io_context. Each accepted socket becomes an exchange that reads one request,
 * calls a handler, writes the answer and dies with its last callback. The handlers run on that
 * same thread, so a slow one holds up the other connections. stop() ends the loop, joins the
 * thread and then frees the state.
 */
#include "appserver/metrics/MetricsServer.h"

#include "appserver/metrics/Beast.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace pqv::appserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t maximumConnections = 16;
constexpr std::uint32_t headerLimit = 8 * 1024;
constexpr auto requestDeadline = std::chrono::seconds(5);

// One connection: reads a request, answers it and closes.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    // Both references must outlive the exchange. Counting in the constructor and destructor ties
    // the total to the object's life, however the exchange ends.
    Exchange(tcp::socket socket, const MetricsServer::Handlers& handlers, std::atomic<std::size_t>& open)
        : m_stream(std::move(socket))
        , m_handlers(handlers)
        , m_open(open) {
        ++m_open;
        m_parser.header_limit(headerLimit);
        // A request that announces a body fails the read and gets 400.
        m_parser.body_limit(0);
    }
    ~Exchange() { --m_open; }

    void start() {
        m_stream.expires_after(requestDeadline);
        // The shared pointer in the callback keeps the exchange alive, so start() needs an object
        // already held by a shared_ptr.
        http::async_read(
            m_stream, m_buffer, m_parser,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->read(error); });
    }

private:
    void read(beast::error_code error) {
        // The deadline has already closed the stream, so no answer can be written; returning drops
        // the last reference.
        if (error == beast::error::timeout)
            return;
        if (error) {
            // The request may not have been parsed as far as its version, so 11 (HTTP/1.1) is
            // passed instead.
            answer(http::status::bad_request, "pedido inválido\n", 11);
            return;
        }
        const auto& request = m_parser.get();
        // Compared whole, query included: "/metrics?x=1" is not found.
        const std::string target(request.target());
        if (request.method() != http::verb::get) {
            answer(http::status::method_not_allowed, "só GET\n", request.version());
        } else if (target == "/metrics" && m_handlers.metrics) {
            answer(http::status::ok, m_handlers.metrics(), request.version(),
                   "text/plain; version=0.0.4; charset=utf-8");
        } else if (target == "/health") {
            const bool healthy = m_handlers.healthy();
            answer(healthy ? http::status::ok : http::status::service_unavailable,
                   healthy ? "ok\n" : "o banco de dados não responde\n", request.version());
        } else {
            answer(http::status::not_found,
                   m_handlers.metrics ? "não encontrado: use /metrics ou /health\n"
                                      : "não encontrado: use /health\n",
                   request.version());
        }
    }

    void answer(http::status status, std::string body, unsigned version,
                const char* type = "text/plain; charset=utf-8") {
        m_response.result(status);
        m_response.version(version);
        m_response.set(http::field::content_type, type);
        m_response.set(http::field::cache_control, "no-store");
        if (status == http::status::method_not_allowed)
            m_response.set(http::field::allow, "GET");
        // Must follow version(): HTTP/1.0 and 1.1 announce a closing connection differently.
        m_response.keep_alive(false);
        m_response.body() = std::move(body);
        // Derives Content-Length from the body, so it comes after the body is set.
        m_response.prepare_payload();
        // Restarts the deadline; the write would otherwise get only what the read and the handler
        // left of it.
        m_stream.expires_after(requestDeadline);
        // The response is a member because it must stay in place until the write completes.
        http::async_write(m_stream, m_response, [self = shared_from_this()](beast::error_code, std::size_t) {
            beast::error_code ignored;
            self->m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer { headerLimit };
    http::request_parser<http::empty_body> m_parser;
    http::response<http::string_body> m_response;
    const MetricsServer::Handlers& m_handlers;
    std::atomic<std::size_t>& m_open;
};

} // namespace

struct MetricsServer::Running {
    // Before the io_context, which destroys the exchanges still waiting on it, and they count down here.
    std::atomic<std::size_t> open { 0 };
    asio::io_context io { 1 };
    tcp::acceptor acceptor { io };
    std::thread thread;

    void accept(const Handlers& handlers) {
        // One accept is pending at a time, and the check and the count in Exchange's constructor
        // run on the same thread, so two connections cannot both take the last place. With 15 open
        // the next is served; with 16 its socket closes on leaving this callback.
        acceptor.async_accept([this, &handlers](beast::error_code error, tcp::socket socket) {
            if (error == asio::error::operation_aborted)
                return;
            // Beyond the budget a connection is closed at once: a monitor asks again at its next interval.
            if (!error && open.load() < maximumConnections)
                std::make_shared<Exchange>(std::move(socket), handlers, open)->start();
            accept(handlers);
        });
    }
};

MetricsServer::MetricsServer(std::string host, std::uint16_t port, Handlers handlers)
    : m_host(std::move(host))
    , m_port(port)
    , m_handlers(std::move(handlers)) {}

MetricsServer::~MetricsServer() {
    stop();
}

void MetricsServer::start() {
    auto running = std::make_unique<Running>();
    beast::error_code error;
    // Only numeric addresses parse; "localhost" is the one name accepted, as IPv4 loopback. Each
    // later step runs only if the one before succeeded, so the single check below reports the
    // first error.
    const auto address = asio::ip::make_address(m_host == "localhost" ? "127.0.0.1" : m_host, error);
    if (!error) {
        const tcp::endpoint endpoint(address, m_port);
        running->acceptor.open(endpoint.protocol(), error);
        if (!error)
            running->acceptor.set_option(asio::socket_base::reuse_address(true), error);
        if (!error)
            running->acceptor.bind(endpoint, error);
        if (!error)
            running->acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (error)
        throw std::runtime_error(std::string("Não foi possível escutar ") +
                                 (m_handlers.metrics ? "as métricas" : "a saúde do servidor") + " em " +
                                 m_host + ":" + std::to_string(m_port) + ": " + error.message());
    // With port 0 the system picks one, and port() then returns it.
    m_port = running->acceptor.local_endpoint().port();
    // Armed before the thread starts, because run() returns at once when it has no work.
    running->accept(m_handlers);
    // Takes the address of the io_context, which stays the same when the unique_ptr moves to
    // m_running.
    running->thread = std::thread([io = &running->io] { io->run(); });
    m_running = std::move(running);
}

void MetricsServer::stop() {
    // Makes a second stop(), or one without a start(), do nothing.
    if (!m_running)
        return;
    // run() returns without finishing pending exchanges. They are destroyed with the io_context in
    // reset(), after the join, when no thread uses them.
    m_running->io.stop();
    m_running->thread.join();
    m_running.reset();
}

} // namespace pqv::appserver
