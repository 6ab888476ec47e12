#pragma once

#include "Message.h"
#include "ServerContext.h"
#include "Session.h"

#include "rpc/detail/Asio.h"
#include "rpc/detail/AsioSsl.h"
#include "rpc/detail/ReceiveBuffer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pqv::rpc {

// One client connection of the server. It owns its socket and buffers and lives as long as one of its
// operations is pending; everything it does runs on the one thread of its io_context, one step after
// another, so its calls run in the order they arrive. Internal to the server.
//
// Reading and writing are tried at once and wait on the socket only when it has nothing to give or takes
// nothing more: a call whose frame has arrived costs one receive and one send.
class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
public:
    // `threadLoad` counts the connections of the thread this one runs on.
    ServerConnection(asio::ip::tcp::socket socket, std::shared_ptr<ServerContext> context,
                     std::shared_ptr<std::atomic<std::size_t>> threadLoad);
    ~ServerConnection();

    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Lists the connection among those without a session, in the order they are accepted (on the
    // acceptor's thread, before start()).
    void admit();
    void start();
    // Takes a connection that has not started its session (taken off the pending list already) out of the
    // cap at once, and closes it on its own thread unless it has started its session meanwhile, telling
    // the peer `reason`: which limit was reached.
    static void makeRoom(const std::shared_ptr<ServerConnection>& evicted, std::string reason);
    // The server is stopping: a call in progress is answered, then the peer gets the closing notice in
    // place of any call it has sent since.
    void serverStopping();
    // Runs the handler on this connection's thread.
    template <typename Handler>
    void post(Handler handler) {
        asio::post(m_socket.get_executor(), std::move(handler));
    }

private:
    using Clock = std::chrono::steady_clock;

    enum class AfterSend { ReadNext, Close };
    enum class Progress { NeedBytes, Stopped };

    // Plain, or TLS before and after its handshake; nothing is sent during the handshake.
    enum class Transport { Plain, Handshake, Secure };

    // The transport's first step: the TLS handshake, or the first frames.
    void beginTransport();
    // From a load balancer the server trusts (ServerSettings::proxyPeers): a PROXY protocol header, when
    // the connection begins with one, names the peer; then the transport begins.
    void readProxyHeader();
    void proxyHeaderRead();
    void receive();
    void waitUntilReadable();
    void startSecure();
    void handshake();
    void readSecure(std::span<char> room);
    Progress handleReceived();
    // The limits of the next frame: small until the session has started.
    FrameLimits frameLimits() const;
    std::optional<AfterSend> handleMessage(Message& message);
    std::optional<AfterSend> handleSessionStart(Message& message);
    AfterSend sessionChecked(const Message& message, const SessionVerdict& verdict);
    void reportRefusal(const std::string& address, const std::string& operatorCode,
                       SessionRefusal::Reason reason);
    std::optional<AfterSend> handleCall(Message& message);
    // Runs the work on the pool, or here when there is none; `done` gets its result on this connection's
    // thread and says what to do after its answer. Empty while the work runs on the pool.
    template <typename Work, typename Done>
    std::optional<AfterSend> runOff(WorkerPool* pool, Work work, Done done,
                                    WorkerPool::Place place = WorkerPool::Place::Behind);
    void resume(AfterSend after);
    bool stopNoticeSent();
    void encode(Message message);
    bool sendNow(AfterSend after);
    void sendInBackground(AfterSend after);
    void sent(AfterSend after);
    void fail(const std::string& reason);
    void closeWithReason(const std::string& reason);
    void linger();
    void discardUntilEnd();
    void closeNow();
    void evict(const std::string& reason);
    void releaseSlot();
    void armIdleTimer();
    void setDeadline(Clock::time_point at);
    void waitForDeadline();
    void onDeadline();

    asio::ip::tcp::socket m_socket;
    // Over m_socket, when the server speaks TLS.
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> m_tls;
    Transport m_transport { Transport::Plain };
    asio::steady_timer m_timer;
    // Waits for a session check's turn in the budget of checks of addresses not known.
    asio::steady_timer m_turnTimer;
    std::shared_ptr<ServerContext> m_context;
    std::shared_ptr<std::atomic<std::size_t>> m_threadLoad;
    std::string m_peer;
    // The peer is a load balancer whose PROXY protocol header the server reads; the header's bytes so far.
    bool m_fromProxy { false };
    std::vector<unsigned char> m_proxyHeader;
    detail::ReceiveBuffer m_inbox;
    // What the frame being received still lacks, once its header is in.
    std::size_t m_missing { 0 };
    std::string m_outgoing;
    std::size_t m_outgoingSent { 0 };
    std::optional<Session> m_session;
    bool m_reading { false };
    bool m_writing { false };
    bool m_closing { false };
    bool m_closed { false };
    bool m_timerWaiting { false };
    // Released once, on its own thread or by the connection that takes its room.
    std::atomic<bool> m_holdsSlot { true };
    // Its ticket among the connections without a session; 0 once it has none.
    std::uint64_t m_pendingTicket { 0 };
    // The deadline the timer waits for: the earliest of the three below, or the grace of a closing
    // connection.
    Clock::time_point m_deadline;
    Clock::time_point m_idleDeadline;
    Clock::time_point m_sessionDeadline;
    // Set while a frame has begun to arrive and is not whole yet.
    std::optional<Clock::time_point> m_frameDeadline;
    // A call or session check of this connection is running on a pool.
    bool m_waiting { false };
    bool m_stopping { false };
    std::array<char, 4096> m_discard {};
};

} // namespace pqv::rpc
