#pragma once

#include "rpc/Client.h"
#include "rpc/Variant.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace pqv::framework {

// The connection to an application server object over TCP: the host and port to reach, the name of the
// server object (ServerName), and the operator and secret the session presents. The server object it hands
// out (appServer()) calls the object's methods by name and blocks until each answers or its call timeout
// runs out.
//
// Connecting runs beforeConnect first, which is where a form sets the host and the port. A call on a
// connection that is not open connects first; so does a call after the server closed an idle connection,
// since nothing of that call had been sent. A connection that is refused, lost or timed out raises
// rpc::ConnectionError with a Portuguese text naming the host and port.
//
// throwException decides what happens when a method raises on the server:
//  - off: the call returns the failed three-column result [false, message, null], so the error reaches
//    the caller's CheckResultServ like any failure the method reports itself, and raises there with the
//    server's message;
//  - on: the call raises rpc::RemoteError with the server's message at once.
// Failures of the connection itself raise in both cases.
class TNetConnection {
public:
    // The server object of the connection.
    class AppServer {
    public:
        rpc::Variant call(const std::string& method, const rpc::VariantArray& arguments);

    private:
        friend class TNetConnection;
        explicit AppServer(TNetConnection& connection)
            : m_connection(connection) {}
        TNetConnection& m_connection;
    };

    TNetConnection();
    ~TNetConnection();

    TNetConnection(const TNetConnection&) = delete;
    TNetConnection& operator=(const TNetConnection&) = delete;

    const std::string& serverName() const { return m_serverName; }
    void setServerName(std::string serverName) { m_serverName = std::move(serverName); }
    bool throwException() const { return m_throwException; }
    void setThrowException(bool throwException) { m_throwException = throwException; }
    const std::string& host() const { return m_host; }
    void setHost(std::string host) { m_host = std::move(host); }
    std::uint16_t port() const { return m_port; }
    void setPort(std::uint16_t port) { m_port = port; }
    const std::string& operatorCode() const { return m_operatorCode; }
    void setOperatorCode(std::string operatorCode) { m_operatorCode = std::move(operatorCode); }
    // The authorities (PEM file) trusted for the server's certificate; set, the connection speaks TLS and
    // the server's certificate must name the host. Starts as the host's (HostContext::serverCaFile).
    const std::string& trustedCaFile() const { return m_trustedCaFile; }
    void setTrustedCaFile(std::string caFile) { m_trustedCaFile = std::move(caFile); }
    // The operator's secret; kept in memory only, for the session start.
    void setSecret(std::string secret) { m_secret = std::move(secret); }
    std::chrono::milliseconds callTimeout() const { return m_callTimeout; }
    void setCallTimeout(std::chrono::milliseconds timeout) { m_callTimeout = timeout; }

    // Runs before every connection is made.
    std::function<void(TNetConnection& connection)> beforeConnect;

    // Connects and starts the session; does nothing when already connected.
    void connect();
    void disconnect();
    bool connected() const;

    AppServer& appServer() { return m_appServer; }

    // Hears every call made through any connection of the process, before it is sent: the host's
    // scenario mode checks with it which calls reached the server. Empty: nobody listens.
    using CallObserver = std::function<void(const std::string& method, const rpc::VariantArray& arguments)>;
    static void setCallObserver(CallObserver observer);

private:
    rpc::Variant call(const std::string& method, const rpc::VariantArray& arguments);

    std::string m_serverName;
    bool m_throwException { true };
    std::string m_host { "127.0.0.1" };
    std::uint16_t m_port { 0 };
    std::string m_operatorCode;
    std::string m_secret;
    std::string m_trustedCaFile;
    std::chrono::milliseconds m_callTimeout { rpc::Client::DefaultTimeout };
    rpc::Client m_client;
    AppServer m_appServer { *this };
};

} // namespace pqv::framework
