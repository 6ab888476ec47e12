#pragma once

#include "Frame.h"
#include "Message.h"
#include "ServerContext.h"
#include "Session.h"

#include "rpc/detail/Asio.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace pqv::rpc {

// One client connection of the server. It owns its socket and buffers and lives as long as one of its
// operations is pending; everything it does runs on the one thread of its io_context, one step after
// another, so its calls run in the order they arrive. Internal to the server.
class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
public:
    // `threadLoad` counts the connections of the thread this one runs on.
    ServerConnection(asio::ip::tcp::socket socket, std::shared_ptr<ServerContext> context,
                     std::shared_ptr<std::atomic<std::size_t>> threadLoad);
    ~ServerConnection();

    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    void start();

private:
    enum class AfterSend { ReadNext, Close };

    void readHeader();
    void readBody(std::size_t size);
    void readBodyPart(std::size_t size);
    void handleFrame();
    void handleSessionStart(const Message& message);
    void handleCall(Message& message);
    void send(Message message, AfterSend after);
    void write(AfterSend after);
    void fail(const std::string& reason);
    void closeWithReason(const std::string& reason);
    void linger();
    void discardUntilEnd();
    void closeNow();
    void armIdleTimer();
    void setDeadline(std::chrono::milliseconds fromNow);
    void waitForDeadline();
    void onDeadline();
    bool readFailed(const asio::error_code& error);

    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_timer;
    std::shared_ptr<ServerContext> m_context;
    std::shared_ptr<std::atomic<std::size_t>> m_threadLoad;
    std::string m_peer;
    Frame::Header m_header {};
    std::string m_body;
    std::string m_outgoing;
    std::optional<Session> m_session;
    bool m_reading { false };
    bool m_writing { false };
    bool m_closing { false };
    bool m_closed { false };
    bool m_timerWaiting { false };
    std::chrono::steady_clock::time_point m_deadline;
    std::array<char, 4096> m_discard {};
};

} // namespace pqv::rpc
