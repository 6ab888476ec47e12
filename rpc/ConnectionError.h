#pragma once

#include <stdexcept>
#include <string>

namespace pqv::rpc {

// The connection to the server could not be made, or broke: the text says what happened and where, in
// Portuguese, for the user. The connection is closed when this is raised.
class ConnectionError : public std::runtime_error {
public:
    enum class Reason {
        Refused,        // nobody listens there
        Unreachable,    // the address does not resolve or the network does not reach it
        TimedOut,       // no connection, or no answer, within the time allowed
        Lost,           // the connection broke during a call
        ClosedByServer, // the server closed it and said why
        SessionRefused, // the server refused the object name, the operator or the secret
        BadAnswer,      // the server sent something that is not the protocol
        Untrusted,      // the secure connection failed: the server's certificate is not trusted, or no TLS
        NotConnected    // a call without a connection
    };

    ConnectionError(Reason reason, const std::string& message)
        : std::runtime_error(message)
        , m_reason(reason) {}

    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

} // namespace pqv::rpc
