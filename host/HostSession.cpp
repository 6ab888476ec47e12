#include "host/HostSession.h"

#include "framework/Morvane.h"

namespace pqv::host {

HostSession::HostSession(const HostSettings& settings) {
    framework::HostContext context;
    context.serverHost = settings.serverHost;
    context.serverPort = static_cast<std::uint16_t>(settings.serverPort);
    context.serverCaFile = settings.serverCaFile.string();
    context.operatorCode = settings.operatorCode;
    context.operatorSecret = settings.sessionSecret;
    context.branchCode = settings.branchCode;
    context.branchName = settings.branchName;
    context.branchFixed = settings.branchFixed;
    context.pictures = settings.pictures;
    framework::Morvane::setContext(context);

    m_dtmDBGeral = std::make_unique<DtmDBGeral>(settings.localDatabase);
    m_module = std::make_unique<ModuleLoader>(settings.modulePath.empty() ? ModuleLoader::defaultPath()
                                                                          : settings.modulePath);
}

// The module goes last: forms made by its code must be gone before it is unloaded, which the host
// ensures by destroying its application first.
HostSession::~HostSession() = default;

void HostSession::openResultsScreen() {
    if (!m_resultsModule)
        m_resultsModule = std::make_unique<ModuleLoader>(m_module->path().parent_path() / "libpqv31410.so");
    m_resultsModule->iniProc();
}

} // namespace pqv::host
