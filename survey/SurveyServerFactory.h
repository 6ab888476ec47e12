#pragma once

#include <functional>
#include <memory>

namespace pqv::framework {
class TNetConnection;
}
namespace pqv::server {
class SurveyServer;
}

namespace pqv::survey {

// How the survey form reaches the application server's methods over its connection. By default the
// methods are called on the connection's server object; tests of the screen put a recording server
// in its place.
using SurveyServerFactory = std::function<std::unique_ptr<server::SurveyServer>(framework::TNetConnection&)>;

// Replaces the factory; an empty one restores the default.
void setSurveyServerFactory(SurveyServerFactory factory);
std::unique_ptr<server::SurveyServer> makeSurveyServer(framework::TNetConnection& connection);

} // namespace pqv::survey
