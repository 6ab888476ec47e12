/*
 * Keeps one replaceable factory for the whole program and builds the form's server object with it,
 * or the remote one while it is empty.
 */
#include "survey/SurveyServerFactory.h"

#include "server/RemoteSurveyServer.h"

namespace pqv::survey {
namespace {

SurveyServerFactory& factory() {
    // Created on first use.
    static SurveyServerFactory current;
    return current;
}

} // namespace

void setSurveyServerFactory(SurveyServerFactory newFactory) {
    factory() = std::move(newFactory);
}

std::unique_ptr<server::SurveyServer> makeSurveyServer(framework::TNetConnection& connection) {
    if (factory())
        return factory()(connection);
    return std::make_unique<server::RemoteSurveyServer>(connection);
}

} // namespace pqv::survey
