#pragma once

#include "FrameLimits.h"
#include "Variant.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace asio::ssl {
class context;
}

namespace pqv::rpc {

// The client side of remote calls: one connection, used from one thread, every call blocking until its
// answer arrives or its time runs out.
//
// Failures of the connection raise ConnectionError with a Portuguese text naming the host and port, and
// leave the client closed; an error answered by the server raises RemoteError and leaves it open. A call
// whose time runs out closes the connection, since its answer may still come.
class Client {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout { std::chrono::seconds(30) };

    Client();
    ~Client();

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Connects (closing any earlier connection) within the timeout.
    void connect(const std::string& host, std::uint16_t port,
                 std::chrono::milliseconds timeout = DefaultTimeout);
    // Names the server object and presents the operator and the secret; raises ConnectionError
    // (SessionRefused) with the server's reason when it refuses, and closes.
    void startSession(const std::string& objectName, const std::string& operatorCode,
                      const std::string& secret);
    // Calls the method with the arguments and returns its result.
    Variant call(const std::string& method, const VariantArray& arguments);
    void close();

    // True while the connection is open as far as this side knows.
    bool isOpen() const;
    // Looks, without waiting, whether the server has closed the connection since the last answer (for
    // instance after its idle time); if so, closes this side too. Nothing has been sent that could be lost.
    bool serverHasClosed();

    std::chrono::milliseconds callTimeout() const { return m_callTimeout; }
    void setCallTimeout(std::chrono::milliseconds timeout) { m_callTimeout = timeout; }
    // With a file set, the next connections speak TLS and trust only the authorities of this PEM file,
    // and the server's certificate must name the host connected to. Empty: plaintext. Raises
    // std::runtime_error when the file cannot be used.
    void setTrustedCaFile(const std::filesystem::path& caFile);

    // The address the next connections go out from (one of this machine's; tests and benchmarks play many
    // machines on loopback with 127.0.0.0/8). Empty: the system's choice.
    void setLocalAddress(std::string address) { m_localAddress = std::move(address); }

    const FrameLimits& limits() const { return m_limits; }
    void setLimits(const FrameLimits& limits) { m_limits = limits; }

private:
    struct Connection;

    std::unique_ptr<Connection> m_connection;
    std::shared_ptr<asio::ssl::context> m_tlsContext;
    std::chrono::milliseconds m_callTimeout { DefaultTimeout };
    FrameLimits m_limits;
    std::string m_localAddress;
    std::int64_t m_lastId { 0 };
};

} // namespace pqv::rpc
