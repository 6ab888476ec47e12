#include "host/ScriptMode.h"

#include "host/HostSession.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/ScenarioRunner.h"
#include "toolkit/ui/ScenarioScript.h"

#include <iostream>

namespace pqv::host {

int runScript(HostSession& session, const std::filesystem::path& script) {
    const ui::ScenarioScript scenario = ui::ScenarioScript::load(script.string());
    ui::HeadlessBackend backend;
    ui::Application application(backend);
    application.setTitle("pqv-host");
    ui::ScenarioRunner runner(application, backend);
    // "open": the user opens the screen from the host's menu.
    runner.addStep("open", [&session](ui::ScenarioRunner& r, const ui::ScenarioLine&) {
        r.application().dispatch([&session] { session.openScreen(); });
    });
    const ui::ScenarioResult result = runner.run(scenario);
    if (!result.passed) {
        std::cerr << result.message << '\n';
        return 1;
    }
    std::cout << script.filename().string() << ": " << result.stepsRun << " passos, todos conferidos.\n";
    return 0;
}

} // namespace pqv::host
