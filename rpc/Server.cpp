#include "Server.h"

#include "ServerConnection.h"
#include "ServerContext.h"

#include "rpc/detail/Asio.h"

#include <stdexcept>
#include <thread>
#include <vector>

namespace pqv::rpc {

// Everything that exists while the server runs. The members are destroyed in reverse order: the threads
// are joined first, the listener closed, and the io_context last, which destroys the connections that
// still wait on it.
struct Server::Running {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor { io };
    asio::steady_timer retry { io };
    std::shared_ptr<ServerContext> context;
    std::vector<std::thread> threads;

    void accept() {
        acceptor.async_accept(
            asio::make_strand(io), [this](const asio::error_code& error, asio::ip::tcp::socket socket) {
                if (error == asio::error::operation_aborted) {
                    return;
                }
                if (error) {
                    // Out of descriptors or similar: try again shortly instead of spinning.
                    if (context->connectionFailed) {
                        context->connectionFailed("", "Falha ao aceitar conexão: " + error.message());
                    }
                    retry.expires_after(std::chrono::milliseconds(100));
                    retry.async_wait([this](const asio::error_code& waitError) {
                        if (!waitError) {
                            accept();
                        }
                    });
                    return;
                }
                std::make_shared<ServerConnection>(std::move(socket), context)->start();
                accept();
            });
    }

    void run() {
        for (;;) {
            try {
                io.run();
                return;
            } catch (const std::exception& error) {
                // A fault in one connection's step ends that step only.
                if (context->connectionFailed) {
                    context->connectionFailed("", error.what());
                }
            }
        }
    }
};

Server::Server(ServerSettings settings, MethodRegistry methods)
    : m_settings(std::move(settings))
    , m_methods(std::move(methods)) {}

Server::~Server() {
    stop();
}

void Server::start() {
    if (m_running) {
        throw std::logic_error("Server::start: the server is already running");
    }
    if (!onAuthenticate) {
        throw std::logic_error("Server::start: onAuthenticate is required");
    }
    auto running = std::make_unique<Running>();
    running->context = std::make_shared<ServerContext>();
    running->context->settings = m_settings;
    running->context->methods = m_methods;
    running->context->authenticate = onAuthenticate;
    running->context->callFinished = onCallFinished;
    running->context->connectionFailed = onConnectionError;

    const std::string where = m_settings.address + ":" + std::to_string(m_settings.port);
    try {
        const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(m_settings.address), m_settings.port);
        running->acceptor.open(endpoint.protocol());
        running->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        running->acceptor.bind(endpoint);
        running->acceptor.listen(asio::socket_base::max_listen_connections);
    } catch (const std::system_error& error) {
        const std::string reason = error.code() == asio::error::address_in_use ? "o endereço já está em uso"
                                   : error.code() == asio::error::access_denied ? "permissão negada"
                                                                                : error.code().message();
        throw std::runtime_error("Não foi possível escutar em " + where + ": " + reason + ".");
    }
    m_port = running->acceptor.local_endpoint().port();
    running->accept();
    const unsigned threads = std::max(1u, m_settings.threads);
    for (unsigned k = 0; k < threads; ++k) {
        running->threads.emplace_back([raw = running.get()] { raw->run(); });
    }
    m_running = std::move(running);
}

void Server::stop() {
    if (!m_running) {
        return;
    }
    m_running->io.stop();
    for (std::thread& thread : m_running->threads) {
        thread.join();
    }
    m_running->threads.clear();
    m_running.reset();
}

std::size_t Server::connectionCount() const {
    return m_running ? m_running->context->connections.load() : 0;
}

} // namespace pqv::rpc
