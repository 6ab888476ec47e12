/*
 * Starts and stops the survey's HTTP front and admits its connections. start prepares a Running,
 * with the TLS context if there is a certificate, the listening socket and the threads that run
 * the io context; accept then turns each admitted socket into a TlsSession or PlainSession, which
 * carries on by itself. stop ends the io threads first, then the workers, and destroys the Running
 * last.
 */
#include "web/WebServer.h"

#include "web/WebSession.h"

#include <openssl/ssl.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace pqv::web {

using namespace detail;

namespace {

std::unique_ptr<ssl::context> tlsContext(const WebServerSettings& settings) {
    auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    const auto load = [](const std::string& what, const std::filesystem::path& file, auto&& loadFile) {
        try {
            loadFile();
        } catch (const std::system_error& error) {
            throw std::runtime_error("Não foi possível usar " + what + " " + file.string() + ": " +
                                     error.code().message() + ".");
        }
    };
    load("o certificado TLS da página de pesquisa", settings.tlsCertificate,
         [&] { context->use_certificate_chain_file(settings.tlsCertificate.string()); });
    load("a chave privada TLS da página de pesquisa", settings.tlsKey,
         [&] { context->use_private_key_file(settings.tlsKey.string(), ssl::context::pem); });
    // A key that belongs to another certificate is reported at start, rather than showing up as
    // failed handshakes.
    if (SSL_CTX_check_private_key(context->native_handle()) != 1)
        throw std::runtime_error("A chave privada TLS " + settings.tlsKey.string() +
                                 " não corresponde ao certificado " + settings.tlsCertificate.string() + ".");
    return context;
}

} // namespace

// Members are destroyed in reverse order, so their order matters: the io context goes first,
// dropping the handlers that hold sessions, while the TLS context, the shared state and the worker
// pool still exist.
struct WebServer::Running {
    explicit Running(const WebServerSettings& settings, Handler handler, Log log)
        : workers(settings.workers)
        , shared(new WebShared { settings, std::move(handler), std::move(log), workers, {} })
        , acceptor(net::make_strand(io)) {}

    void accept() {
        // Each socket gets a strand of its own, so the handlers of one connection do not run at
        // the same time even with several io threads. Errors other than the acceptor's end are
        // passed over, and the next accept is started.
        acceptor.async_accept(net::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
            if (error == net::error::operation_aborted || !acceptor.is_open())
                return;
            if (!error)
                admit(std::move(socket));
            accept();
        });
    }

    void admit(tcp::socket&& socket) {
        beast::error_code failed;
        const auto peer = socket.remote_endpoint(failed);
        // Admission runs on the acceptor's strand, so no other admission comes between this check
        // and the increment; sessions only lower the count. With a maximum of 512, the 513th
        // connection open at once is closed without an answer.
        if (failed || shared->connections >= shared->settings.maxConnections) {
            socket.close(failed);
            return;
        }
        ++shared->connections;
        const std::string address = peer.address().to_string();
        if (tls)
            std::make_shared<TlsSession>(std::move(socket), *tls, shared, address,
                                         shared->settings.headerDeadline)
                ->start();
        else
            std::make_shared<PlainSession>(std::move(socket), shared, address)->start();
    }

    net::thread_pool workers;
    std::shared_ptr<WebShared> shared;
    // Before the connections, which use it until the last of them is gone with the io context.
    std::unique_ptr<ssl::context> tls;
    net::io_context io;
    tcp::acceptor acceptor;
    std::vector<std::thread> threads;
};

WebServer::WebServer(WebServerSettings settings, Handler handler, Log log)
    : m_settings(std::move(settings))
    , m_handler(std::move(handler))
    , m_log(std::move(log)) {}

WebServer::~WebServer() {
    stop();
}

void WebServer::start() {
    // Kept in a local until everything has worked, so a failed start leaves m_running empty. Call
    // stop before starting again: replacing a Running whose threads are not joined would terminate
    // the process.
    auto running = std::make_unique<Running>(m_settings, m_handler, m_log);
    if (!m_settings.tlsCertificate.empty())
        running->tls = tlsContext(m_settings);
    beast::error_code error;
    const auto address = net::ip::make_address(m_settings.address, error);
    if (error)
        throw std::runtime_error("Endereço inválido para a página de pesquisa: \"" + m_settings.address +
                                 "\".");
    const tcp::endpoint endpoint(address, m_settings.port);
    auto& acceptor = running->acceptor;
    acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error)
        throw std::runtime_error("A página de pesquisa não pode escutar em " + m_settings.address + ":" +
                                 std::to_string(m_settings.port) + ": " + error.message() + ".");
    // The pending accept must be there before the threads start, since run returns at once when
    // the io context has no work.
    running->accept();
    for (unsigned k = 0; k < std::max(1u, m_settings.ioThreads); ++k)
        running->threads.emplace_back([io = &running->io] { io->run(); });
    m_running = std::move(running);
}

// Asks the socket rather than the settings, so a configured port 0 gives the port the system
// chose.
std::uint16_t WebServer::port() const {
    return m_running ? m_running->acceptor.local_endpoint().port() : 0;
}

void WebServer::stop() {
    if (!m_running)
        return;
    net::post(m_running->acceptor.get_executor(), [running = m_running.get()] {
        beast::error_code ignored;
        running->acceptor.close(ignored);
    });
    // Makes run return even with reads pending, so the joins do not wait for idle connections.
    // Call stop from outside the server's own threads, as a thread cannot wait for its own end.
    m_running->io.stop();
    for (auto& thread : m_running->threads)
        thread.join();
    // The requests being answered end; what they post to the stopped connections is dropped with them.
    m_running->workers.join();
    m_running.reset();
}

} // namespace pqv::web
