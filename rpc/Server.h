#pragma once

#include "CallReport.h"
#include "MethodRegistry.h"
#include "ServerSettings.h"
#include "SessionRefusal.h"
#include "SessionVerdict.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pqv::rpc {

// The server side of remote calls: listens on a TCP address, runs any number of connections on a pool of
// threads and answers their calls with the methods of its registry.
//
// A connection first starts its session: it names the server object and presents an operator and a secret.
// Another object name is refused; the operator and secret go to onAuthenticate. After that each frame is a
// call, run in the order it arrived; the next one is read only when the answer to the last has been sent.
// A frame that is over a limit, does not decode or is not a message of the protocol closes that connection
// after telling the peer why; the other connections and the server go on.
//
// The callbacks are set before start() and run on the server's threads, several at once.
class Server {
public:
    Server(ServerSettings settings, MethodRegistry methods);
    ~Server();

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Accepts or refuses an operator and its secret at session start. Required.
    std::function<SessionVerdict(const std::string& operatorCode, const std::string& secret)> onAuthenticate;
    // After every call, for the log; gets no argument values.
    std::function<void(const CallReport& report)> onCallFinished;
    // After every refused session start, however it was refused. Optional.
    std::function<void(const SessionRefusal& refusal)> onSessionRefused;
    // When a connection is closed because of what its peer sent, or for being idle.
    std::function<void(const std::string& peer, const std::string& error)> onConnectionError;

    // When a stop has waited its deadline and calls are still running: makes them give up (the store
    // interrupts its statements), so that the stop ends. Optional.
    std::function<void()> onStopOverdue;

    // Listens and starts the threads; raises std::runtime_error with a Portuguese text when the address
    // cannot be used.
    void start();
    // Closes the listener and every connection and waits for the threads; calls in progress finish first.
    void stop();

    // The port listened on (the one chosen by the system when the settings said 0).
    std::uint16_t port() const { return m_port; }
    std::size_t connectionCount() const;
    // Session checks that wait for a thread of their own (always 0 when they run on their connection).
    std::size_t sessionChecksWaiting() const;
    // Open connections whose session has started.
    std::size_t sessionCount() const;
    // Connections refused at the cap of open connections since the start.
    std::uint64_t refusedConnectionCount() const;
    // Calls that have arrived and wait for a store worker (always 0 when calls run on their connection).
    std::size_t callsWaiting() const;
    // Accepts that have failed since the last one that worked (out of descriptors, say).
    int failedAcceptsInARow() const;

private:
    struct Running;

    ServerSettings m_settings;
    MethodRegistry m_methods;
    std::uint16_t m_port { 0 };
    std::unique_ptr<Running> m_running;
};

} // namespace pqv::rpc
