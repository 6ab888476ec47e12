#pragma once

#include "rpc/Variant.h"

#include "rpc/detail/Asio.h"

#include <cstdint>
#include <optional>
#include <string>

// A plain TCP connection for tests that speak to the server byte by byte: garbage, partial frames, several
// calls at once. Every read gives up after a few seconds, so a test cannot hang on it.
class RawConnection {
public:
    explicit RawConnection(std::uint16_t port);
    // Not connected yet: connect() makes the connection, with nothing else to allocate then.
    RawConnection() = default;
    void connect(std::uint16_t port);

    void sendBytes(const std::string& bytes);
    void sendMessage(const pqv::rpc::Variant& message);
    // The next frame's value; empty when the server closed the connection.
    std::optional<pqv::rpc::Variant> readMessage();
    // Reads until the server closes; true when it did within the time allowed.
    bool waitForClose();
    void close();

private:
    asio::io_context m_io;
    asio::ip::tcp::socket m_socket { m_io };
};
