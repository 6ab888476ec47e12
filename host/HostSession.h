#pragma once

#include "host/DtmDBGeral.h"
#include "host/HostSettings.h"
#include "host/ModuleLoader.h"

#include <memory>

namespace pqv::host {

// What the host sets up before any screen opens: the host context the screens read (server address,
// operator, branch, pictures), the local database module and the loaded screen module.
class HostSession {
public:
    // Raises with a clear text when the local database or the module cannot be opened.
    explicit HostSession(const HostSettings& settings);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Opens the survey screen (the module's IniProc).
    void openScreen() const { m_module->iniProc(); }
    // Opens the survey results screen: its module (libpqv31410.so, beside the survey screen's) is loaded
    // the first time.
    void openResultsScreen();

private:
    std::unique_ptr<DtmDBGeral> m_dtmDBGeral;
    std::unique_ptr<ModuleLoader> m_module;
    std::unique_ptr<ModuleLoader> m_resultsModule;
};

} // namespace pqv::host
