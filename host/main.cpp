// pqv-host: the desktop host of the survey screen. It reads its settings, sets up the host context and
// the local database, loads the screen module and opens the screen in its main window, or runs a
// scenario script without a display.
#include "host/DemoSetup.h"
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/ScriptMode.h"

#ifdef PQV_HOST_HAS_DESKTOP
#include "host/qt/Desktop.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/HeadlessBackend.h"
#endif

#include <iostream>
#include <stdexcept>

namespace {

int runDesktop(int argc, char** argv, pqv::host::HostSession& session,
               const pqv::host::HostOptions& options) {
#ifdef PQV_HOST_HAS_DESKTOP
    // The desktop installs its Qt backend for as long as it runs.
    pqv::ui::HeadlessBackend placeholder;
    pqv::ui::Application application(placeholder);
    application.setTitle("Gestão de Eventos");
    pqv::host::DesktopOptions desktop;
    desktop.openScreen = [&session] {
        session.openScreen();
    };
    desktop.openResultsScreen = [&session] {
        session.openResultsScreen();
    };
    desktop.openAtStart = options.openScreen;
    desktop.openResultsAtStart = options.openResults;
    desktop.screenshotPath = options.screenshot.string();
    desktop.screenshotScript = options.screenshotScript.string();
    return pqv::host::runDesktop(argc, argv, application, desktop);
#else
    (void)argc, (void)argv, (void)session, (void)options;
    std::cerr << "pqv-host: esta versão foi construída sem a janela (Qt); use --script.\n";
    return 2;
#endif
}

} // namespace

int main(int argc, char** argv) {
    using namespace pqv::host;
    try {
        const HostOptions options = parseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::cout << HostOptions::usage();
            return 0;
        }
        if (options.initDemo) {
            initDemo(settingsFileOf(options), options.overrides);
            return 0;
        }
        const HostSettings settings = startSettings(options);
        HostSession session(settings);
        if (!options.script.empty())
            return runScript(session, options.script);
        return runDesktop(argc, argv, session, options);
    } catch (const std::exception& error) {
        std::cerr << "pqv-host: " << error.what() << '\n';
        return 1;
    }
}
