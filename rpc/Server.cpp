#include "Server.h"

#include "Frame.h"
#include "Message.h"
#include "ServerConnection.h"
#include "ServerContext.h"

#include "rpc/detail/RefusedConnection.h"
#include "rpc/detail/TlsContext.h"

#include "rpc/detail/Asio.h"

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pqv::rpc {

// Everything that exists while the server runs. Each thread runs an io_context of its own and each
// connection lives on one of them, so the steps of a connection never cross threads and no thread has to
// wake another for every completion; a new connection goes to the thread that holds the fewest.
struct Server::Running {
    struct Worker {
        asio::io_context io { 1 };
        asio::executor_work_guard<asio::io_context::executor_type> work { io.get_executor() };
        std::shared_ptr<std::atomic<std::size_t>> load { std::make_shared<std::atomic<std::size_t>>(0) };
        std::thread thread;
    };

    // Destroyed in reverse order, after the threads have been joined: the listener first, then the
    // io_contexts, which destroy the connections that still wait on them.
    std::shared_ptr<ServerContext> context;
    std::unique_ptr<WorkerPool> calls;
    std::unique_ptr<WorkerPool> sessions;
    std::vector<std::unique_ptr<Worker>> workers;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
    std::unique_ptr<asio::steady_timer> retry;
    // The current run of failed accepts (on the acceptor's thread), and its copy for other threads.
    int acceptFailures { 0 };
    std::chrono::milliseconds acceptDelay { 0 };
    std::shared_ptr<std::atomic<int>> failedAccepts { std::make_shared<std::atomic<int>>(0) };

    Worker& leastLoaded() {
        Worker* best = workers.front().get();
        for (const auto& worker : workers) {
            if (worker->load->load() < best->load->load()) {
                best = worker.get();
            }
        }
        return *best;
    }

    void accept() {
        Worker& target = leastLoaded();
        acceptor->async_accept(target.io, [this, &target](const asio::error_code& error,
                                                          asio::ip::tcp::socket socket) {
            if (error == asio::error::operation_aborted) {
                return;
            }
            if (error) {
                acceptFailed(error);
                return;
            }
            acceptWorks();
            const std::size_t limit = context->settings.maxConnections;
            // At the cap, a connection still without a session makes room for this one.
            if (context->connections.load() >= limit) {
                if (const auto evicted = context->pending.takeOldest()) {
                    ServerConnection::makeRoom(evicted, "O servidor de aplicação atingiu o limite de " +
                                                            std::to_string(limit) +
                                                            " conexões simultâneas; esta conexão, ainda sem "
                                                            "sessão iniciada, foi encerrada para dar lugar a "
                                                            "outra.");
                }
            }
            if (context->connections.load() >= limit) {
                ++context->refusedConnections;
                // A TLS peer could not read a plaintext notice.
                detail::RefusedConnection::refuse(
                    std::move(socket),
                    context->tls
                        ? std::string()
                        : Frame::encode(Message::closing("O servidor de aplicação atingiu o limite de " +
                                                         std::to_string(limit) + " conexões simultâneas.")
                                            .toVariant(),
                                        context->settings.limits),
                    context->settings.closingGrace);
            } else {
                auto connection = std::make_shared<ServerConnection>(std::move(socket), context, target.load);
                connection->admit();
                asio::post(target.io, [connection] { connection->start(); });
            }
            accept();
        });
    }

    // Out of descriptors or similar: the connection waits in the listen queue. Accepting is tried again
    // after a delay that doubles up to its longest, and the run of failures is logged once, when it starts
    // and when it ends, so that neither the threads nor the log spin.
    void acceptFailed(const asio::error_code& error) {
        const ServerSettings& settings = context->settings;
        if (acceptFailures++ == 0) {
            acceptDelay = settings.acceptRetryFirst;
            if (context->connectionFailed) {
                context->connectionFailed("", "Falha ao aceitar conexão: " + error.message() +
                                                  "; novas tentativas sem registro até voltar a aceitar.");
            }
        } else {
            acceptDelay = std::min(acceptDelay * 2, settings.acceptRetryLongest);
        }
        failedAccepts->store(acceptFailures);
        retry->expires_after(acceptDelay);
        retry->async_wait([this](const asio::error_code& waitError) {
            if (!waitError) {
                accept();
            }
        });
    }

    void acceptWorks() {
        if (acceptFailures == 0) {
            return;
        }
        if (context->connectionFailed) {
            context->connectionFailed("", "Conexões aceitas de novo após " + std::to_string(acceptFailures) +
                                              " falhas ao aceitar.");
        }
        acceptFailures = 0;
        failedAccepts->store(0);
    }

    void run(asio::io_context& io) {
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

namespace {

struct UnknownHost : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The address to listen on: a numeric address as it is, a name resolved ("localhost" among them), its
// first IPv4 address preferred, as clients that name 127.0.0.1 expect.
asio::ip::tcp::endpoint listenEndpoint(const std::string& host, std::uint16_t port) {
    asio::error_code error;
    const asio::ip::address numeric = asio::ip::make_address(host, error);
    if (!error)
        return { numeric, port };
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    const auto found = resolver.resolve(host, std::to_string(port), asio::ip::resolver_base::passive, error);
    if (error || found.empty())
        throw UnknownHost("o nome \"" + host + "\" não foi encontrado");
    for (const auto& entry : found)
        if (entry.endpoint().address().is_v4())
            return entry.endpoint();
    return found.begin()->endpoint();
}

} // namespace

void Server::start() {
    if (m_running) {
        throw std::logic_error("Server::start: the server is already running");
    }
    if (!onAuthenticate) {
        throw std::logic_error("Server::start: onAuthenticate is required");
    }
    auto running = std::make_unique<Running>();
    for (unsigned k = 0; k < std::max(1u, m_settings.threads); ++k) {
        running->workers.push_back(std::make_unique<Running::Worker>());
    }
    running->acceptor = std::make_unique<asio::ip::tcp::acceptor>(running->workers.front()->io);
    running->retry = std::make_unique<asio::steady_timer>(running->workers.front()->io);
    running->context = std::make_shared<ServerContext>(m_settings);
    running->context->methods = m_methods;
    running->context->authenticate = onAuthenticate;
    running->context->callFinished = onCallFinished;
    running->context->sessionRefused = onSessionRefused;
    running->context->connectionFailed = onConnectionError;
    running->context->throttle = std::make_unique<SessionThrottle>(m_settings.sessionThrottle);
    if (m_settings.callThreads > 0) {
        running->calls = std::make_unique<WorkerPool>("pqv-calls", m_settings.callThreads);
        running->context->calls = running->calls.get();
    }
    if (m_settings.sessionThreads > 0) {
        running->sessions = std::make_unique<WorkerPool>("pqv-sessions", m_settings.sessionThreads);
        running->context->sessions = running->sessions.get();
    }

    if (!m_settings.tlsCertificateFile.empty() || !m_settings.tlsPrivateKeyFile.empty()) {
        running->context->tls =
            detail::serverTlsContext(m_settings.tlsCertificateFile, m_settings.tlsPrivateKeyFile);
    }
    const std::string where = m_settings.address + ":" + std::to_string(m_settings.port);
    try {
        const asio::ip::tcp::endpoint endpoint = listenEndpoint(m_settings.address, m_settings.port);
        running->acceptor->open(endpoint.protocol());
        running->acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true));
        running->acceptor->bind(endpoint);
        running->acceptor->listen(asio::socket_base::max_listen_connections);
    } catch (const std::system_error& error) {
        const std::string reason = error.code() == asio::error::address_in_use ? "o endereço já está em uso"
                                   : error.code() == asio::error::access_denied ? "permissão negada"
                                                                                : error.code().message();
        throw std::runtime_error("Não foi possível escutar em " + where + ": " + reason + ".");
    } catch (const UnknownHost& error) {
        throw std::runtime_error("Não foi possível escutar em " + where + ": " + error.what() + ".");
    }
    m_port = running->acceptor->local_endpoint().port();
    running->accept();
    for (const auto& worker : running->workers) {
        worker->thread = std::thread([raw = running.get(), io = &worker->io] { raw->run(*io); });
    }
    m_running = std::move(running);
}

// No new connection is taken; calls that have not started get the closing notice; calls in progress are
// answered, and their connections closed after it. The stop waits for that, up to the stop deadline.
void Server::stop() {
    if (!m_running) {
        return;
    }
    Running& running = *m_running;
    std::promise<void> listenerClosed;
    asio::post(running.workers.front()->io, [&] {
        asio::error_code ignored;
        running.acceptor->close(ignored);
        running.retry->cancel();
        listenerClosed.set_value();
    });
    listenerClosed.get_future().wait();

    std::vector<std::shared_ptr<ServerConnection>> open;
    {
        std::lock_guard lock(running.context->openMutex);
        running.context->stopping = true;
        for (const auto& [key, weak] : running.context->open) {
            if (auto connection = weak.lock()) {
                open.push_back(std::move(connection));
            }
        }
    }
    for (WorkerPool* pool : { running.calls.get(), running.sessions.get() }) {
        if (pool != nullptr) {
            pool->stopTaking();
        }
    }
    for (auto& connection : open) {
        connection->post([connection] { connection->serverStopping(); });
    }
    open.clear();
    const auto deadline = std::chrono::steady_clock::now() + m_settings.stopDeadline;
    const auto anyOpen = [&] {
        std::lock_guard lock(running.context->openMutex);
        return !running.context->open.empty();
    };
    while (anyOpen() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Calls still running past the deadline are told to give up, so that the stop ends.
    if (anyOpen() && onStopOverdue) {
        onStopOverdue();
    }
    for (WorkerPool* pool : { running.calls.get(), running.sessions.get() }) {
        if (pool != nullptr) {
            pool->join();
        }
    }
    for (const auto& worker : m_running->workers) {
        worker->io.stop();
    }
    for (const auto& worker : m_running->workers) {
        worker->thread.join();
    }
    m_running.reset();
}

int Server::failedAcceptsInARow() const {
    return m_running ? m_running->failedAccepts->load() : 0;
}

std::size_t Server::sessionChecksWaiting() const {
    return m_running && m_running->sessions ? m_running->sessions->waiting() : 0;
}

std::size_t Server::callsWaiting() const {
    return m_running && m_running->calls ? m_running->calls->waiting() : 0;
}

std::size_t Server::connectionCount() const {
    return m_running ? m_running->context->connections.load() : 0;
}

std::size_t Server::sessionCount() const {
    return m_running ? m_running->context->openSessions.load() : 0;
}

std::uint64_t Server::refusedConnectionCount() const {
    return m_running ? m_running->context->refusedConnections.load() : 0;
}

} // namespace pqv::rpc
