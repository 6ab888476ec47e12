#pragma once

#include "rpc/detail/Asio.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace pqv::rpc::detail {

// A connection the server does not take into work (it is at its cap): it is sent the closing notice, its
// sending side is shut, and what the peer still sends is read and dropped for a short while, so that the
// peer reads the notice instead of a reset. No session, no buffers, no slot of the cap. Refusals lingering
// at once are bounded too; beyond that a connection is closed at once, as it is with no notice to send.
class RefusedConnection : public std::enable_shared_from_this<RefusedConnection> {
public:
    static void refuse(asio::ip::tcp::socket socket, std::string notice, std::chrono::milliseconds grace);

    RefusedConnection(asio::ip::tcp::socket socket, std::string notice);
    ~RefusedConnection();

private:
    void start(std::chrono::milliseconds grace);
    void drain();

    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_timer;
    std::string m_notice;
    std::array<char, 1024> m_discard {};
};

} // namespace pqv::rpc::detail
