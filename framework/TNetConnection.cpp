/*
 * Wraps one rpc client: connect() opens it and starts the session, and calls made through
 * AppServer all land in the private call(). Host, port, operator and secret are read on
 * connecting, so a change to them waits for the next connection.
 */
#include "framework/TNetConnection.h"

#include "framework/Morvane.h"

#include "rpc/MethodResult.h"
#include "rpc/RemoteError.h"

namespace pqv::framework {

TNetConnection::TNetConnection()
    : m_trustedCaFile(Morvane::context().serverCaFile) {}

TNetConnection::~TNetConnection() = default;

void TNetConnection::connect() {
    if (connected()) {
        return;
    }
    // Runs before the settings are read, so what it sets counts for this very connection.
    if (beforeConnect) {
        beforeConnect(*this);
    }
    m_client.setCallTimeout(m_callTimeout);
    m_client.setTrustedCaFile(m_trustedCaFile);
    m_client.connect(m_host, m_port, m_callTimeout);
    m_client.startSession(m_serverName, m_operatorCode, m_secret);
}

void TNetConnection::disconnect() {
    m_client.close();
}

bool TNetConnection::connected() const {
    return m_client.isOpen();
}

namespace {

TNetConnection::CallObserver& callObserver() {
    // Built on first use, so the observer can be set even while other statics are being
    // initialised.
    static TNetConnection::CallObserver observer;
    return observer;
}

} // namespace

void TNetConnection::setCallObserver(CallObserver observer) {
    callObserver() = std::move(observer);
}

rpc::Variant TNetConnection::call(const std::string& method, const rpc::VariantArray& arguments) {
    if (callObserver())
        callObserver()(method, arguments);
    if (m_client.serverHasClosed()) {
        connect();
    }
    // Set again here, so a timeout changed since connecting holds for this call.
    m_client.setCallTimeout(m_callTimeout);
    try {
        return m_client.call(method, arguments);
    } catch (const rpc::RemoteError& error) {
        if (m_throwException) {
            throw;
        }
        return rpc::MethodResult::failure(error.what());
    }
}

rpc::Variant TNetConnection::AppServer::call(const std::string& method, const rpc::VariantArray& arguments) {
    return m_connection.call(method, arguments);
}

} // namespace pqv::framework
