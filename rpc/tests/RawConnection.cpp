/*
 * Moves raw bytes and framed variants over a blocking loopback socket, so that a test can play the
 * client's side by hand. Sending encodes a message into one frame and writes it; reading takes the
 * fixed-size header first, because that gives the size of the body to wait for. Both use the
 * default frame limits, whatever limits the server under test was given.
 */
#include "RawConnection.h"

#include "rpc/Frame.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <stdexcept>

using namespace pqv::rpc;

RawConnection::RawConnection(std::uint16_t port) {
    connect(port);
}

void RawConnection::connect(std::uint16_t port) {
    m_socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    timeval timeout { 5, 0 };
    setsockopt(m_socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

void RawConnection::sendBytes(const std::string& bytes) {
    asio::write(m_socket, asio::buffer(bytes));
}

void RawConnection::sendMessage(const Variant& message) {
    sendBytes(Frame::encode(message, FrameLimits {}));
}

// A close before or within the header gives an empty result; other errors, and a close inside the
// body, throw.
std::optional<Variant> RawConnection::readMessage() {
    Frame::Header header {};
    asio::error_code error;
    asio::read(m_socket, asio::buffer(header), error);
    if (error == asio::error::eof || error == asio::error::connection_reset) {
        return std::nullopt;
    }
    if (error) {
        throw std::runtime_error("RawConnection: " + error.message());
    }
    std::string body(Frame::bodySize(header, FrameLimits {}), '\0');
    asio::read(m_socket, asio::buffer(body));
    return Frame::decodeBody(body, FrameLimits {});
}

bool RawConnection::waitForClose() {
    std::array<char, 4096> discard {};
    for (;;) {
        asio::error_code error;
        m_socket.read_some(asio::buffer(discard), error);
        if (error == asio::error::eof || error == asio::error::connection_reset) {
            return true;
        }
        if (error) {
            return false; // timed out
        }
    }
}

void RawConnection::close() {
    asio::error_code ignored;
    m_socket.close(ignored);
}
