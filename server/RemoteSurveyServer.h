#pragma once

#include "server/SurveyServer.h"

#include "framework/TNetConnection.h"

namespace pqv::server {

// The survey server reached through a connection, such as the survey form's netPesqSatisf; each method is
// one call, by name, on the connection's server object. The connection is not owned.
class RemoteSurveyServer : public SurveyServer {
public:
    explicit RemoteSurveyServer(framework::TNetConnection& connection)
        : m_connection(connection) {}

protected:
    rpc::Variant invoke(const std::string& method, const rpc::VariantArray& arguments) override;

private:
    framework::TNetConnection& m_connection;
};

} // namespace pqv::server
