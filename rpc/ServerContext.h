#pragma once

#include "CallReport.h"
#include "MethodRegistry.h"
#include "ServerSettings.h"
#include "SessionRefusal.h"
#include "SessionThrottle.h"
#include "SessionVerdict.h"
#include "WorkerPool.h"

#include "rpc/detail/AsioSsl.h"
#include "rpc/detail/PendingSessions.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pqv::rpc {

// What every connection of one server shares; held by the connections themselves, so that it outlives the
// last of them however the server stops. Internal to the server.
struct ServerContext {
    explicit ServerContext(ServerSettings serverSettings)
        : settings(std::move(serverSettings))
        , pending(settings.maxConnectionsBeforeSession) {}

    ServerSettings settings;
    MethodRegistry methods;
    std::function<SessionVerdict(const std::string& operatorCode, const std::string& secret)> authenticate;
    std::function<void(const CallReport&)> callFinished;
    std::function<void(const SessionRefusal&)> sessionRefused;
    std::function<void(const std::string& peer, const std::string& error)> connectionFailed;
    // Connections taken into work and not closing yet; the cap applies to these.
    std::atomic<std::size_t> connections { 0 };
    // Of those, the ones whose session has started.
    std::atomic<std::size_t> openSessions { 0 };
    // Connections refused at the cap since the start.
    std::atomic<std::uint64_t> refusedConnections { 0 };
    // The server's certificate and key, when it speaks TLS.
    std::shared_ptr<asio::ssl::context> tls;
    detail::PendingSessions pending;

    // Where calls and session checks run when the settings give them threads of their own (owned by the
    // server, which joins them before it lets go of its connections); null runs them on the connection's
    // thread.
    std::unique_ptr<SessionThrottle> throttle;
    WorkerPool* calls { nullptr };
    WorkerPool* sessions { nullptr };

    // The connections open now, so that a stop can tell each of them.
    std::mutex openMutex;
    std::unordered_map<const void*, std::weak_ptr<class ServerConnection>> open;
    bool stopping { false };
};

} // namespace pqv::rpc
