/*
 * Keeps one HostContext in a function-local static and answers the getters from it; setContext
 * replaces the whole object at once. The text getters, except DBPict, return references into that
 * object, so copy a text that must outlive the next setContext.
 */
#include "framework/Morvane.h"

#include <utility>

namespace pqv::framework::Morvane {

namespace {

HostContext& current() {
    // Built on first use, so a call made during static initialisation still finds a constructed
    // context.
    static HostContext context;
    return context;
}

} // namespace

void setContext(HostContext context) {
    current() = std::move(context);
}
const HostContext& context() {
    return current();
}

const std::string& WebURL() {
    return current().serverHost;
}
std::uint16_t WebPort() {
    return current().serverPort;
}
const std::string& Operador() {
    return current().operatorCode;
}
const std::string& FiliProc() {
    return current().branchCode;
}
const std::string& NomeFiliProc() {
    return current().branchName;
}
bool ModuFili() {
    return current().branchFixed;
}

std::string DBPict(int kind) {
    const auto& pictures = current().pictures;
    auto it = pictures.find(kind);
    return it == pictures.end() ? std::string() : it->second;
}

} // namespace pqv::framework::Morvane
