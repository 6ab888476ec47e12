/*
 * Passes each typed call by name to the connection's server object, returning its answer.
 */
#include "server/RemoteSurveyServer.h"

namespace pqv::server {

rpc::Variant RemoteSurveyServer::invoke(const std::string& method, const rpc::VariantArray& arguments) {
    return m_connection.appServer().call(method, arguments);
}

} // namespace pqv::server
