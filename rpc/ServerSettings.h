#pragma once

#include "FrameLimits.h"
#include "SessionThrottle.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pqv::rpc {

struct ServerSettings {
    // The address to listen on; loopback unless the operator of the server says otherwise.
    std::string address { "127.0.0.1" };
    // 0 takes any free port; Server::port() tells which.
    std::uint16_t port { 0 };
    // The one object this server serves; a session asking for another is refused.
    std::string objectName;
    // Threads that run connections and their calls; calls of connections on different threads run in
    // parallel, and a new connection goes to the thread with the fewest.
    unsigned threads { 4 };
    // Threads that run the calls of every connection, so that a call waiting on its store never holds up
    // the threads above; calls beyond this wait their turn. 0 runs each call on its connection's thread.
    unsigned callThreads { 0 };
    // Threads that check the secrets of sessions being started (memory-hard work); sessions beyond this
    // wait their turn. 0 checks on the connection's thread.
    unsigned sessionThreads { 0 };
    // How session starts that keep failing are slowed down, per operator and per peer address.
    SessionThrottle::Rules sessionThrottle;
    // How long after its arrival a call may still start, and a writing call still commit: past it the client
    // has stopped waiting, so the call is refused rather than run, and a write is undone rather than kept.
    // Must stay below the client's own timeout for a call.
    std::chrono::milliseconds callDeadline { std::chrono::seconds(20) };
    // How long a stop waits for the calls in progress and for the peers to read the closing notice.
    std::chrono::milliseconds stopDeadline { std::chrono::seconds(30) };
    // Connections beyond this are told so and closed at once, before anything else is done for them.
    std::size_t maxConnections { 256 };
    // Of those, connections that have not started their session; one more makes the oldest of them close.
    std::size_t maxConnectionsBeforeSession { 64 };
    // A connection must have started its session this long after it was accepted.
    std::chrono::milliseconds sessionStartTimeout { std::chrono::seconds(10) };
    // A frame whose first bytes have arrived must arrive whole within this.
    std::chrono::milliseconds frameTimeout { std::chrono::seconds(30) };
    // A connection that sends nothing for this long (or does not take what it is sent) is closed.
    std::chrono::milliseconds idleTimeout { std::chrono::minutes(30) };
    // After a failed accept, the first wait before trying again; it doubles with each failure in a row
    // up to the longest.
    std::chrono::milliseconds acceptRetryFirst { 100 };
    std::chrono::milliseconds acceptRetryLongest { std::chrono::seconds(2) };
    // How long a connection that is being closed for a fault waits for its peer to read the reason.
    std::chrono::milliseconds closingGrace { std::chrono::seconds(2) };
    // With both set, connections speak TLS: the server's certificate (PEM, its chain after it) and its
    // private key (PEM). A plaintext peer is told so and closed.
    std::filesystem::path tlsCertificateFile;
    std::filesystem::path tlsPrivateKeyFile;
    // The addresses (without port) of load balancers whose connections may begin with a PROXY protocol
    // version 2 header: the header's source address is then the connection's peer, for the slowing down of
    // failed session starts, the session and the log. A connection from any other address is read as it
    // comes, so nobody else can claim an address.
    std::vector<std::string> proxyPeers;
    // What a frame may hold once the connection's session has started.
    FrameLimits limits;
    // Until then a frame is at most this long (a session start is a few hundred bytes), so that a peer
    // that has not shown a secret holds little of the server's memory.
    std::size_t maxFrameBytesBeforeSession { 64 * 1024 };
};

} // namespace pqv::rpc
