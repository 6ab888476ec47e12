#include "host/ScriptMode.h"

#include "host/HostSession.h"
#include "host/OtherSessionStep.h"
#include "host/ScriptModeCalls.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/ScenarioRunner.h"
#include "toolkit/ui/ScenarioScript.h"

#include <iostream>
#include <string>
#include <vector>

namespace pqv::host {

int runScript(HostSession& session, const std::filesystem::path& script,
              const std::function<void(ui::ScenarioRunner&)>& addSteps) {
    const ui::ScenarioScript scenario = ui::ScenarioScript::load(script.string());
    ui::HeadlessBackend backend;
    ui::Application application(backend);
    application.setTitle("pqv-host");
    ui::ScenarioRunner runner(application, backend);
    // "open": the user opens the screen from the host's menu.
    runner.addStep("open", [&session](ui::ScenarioRunner& r, const ui::ScenarioLine&) {
        r.application().dispatch([&session] { session.openScreen(); });
    });
    // "open-results": the user opens the survey results screen from the host's menu.
    runner.addStep("open-results", [&session](ui::ScenarioRunner& r, const ui::ScenarioLine&) {
        r.application().dispatch([&session] { session.openResultsScreen(); });
    });
    // "quit": the user quits the host from Arquivo > Sair; every open screen closes through its own close
    // handling first, as the desktop's menu and close box do (UserInput::quit).
    runner.addStep("quit", [](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        if (line.words.size() != 1)
            r.malformed("quit");
        r.user().quit();
    });
    // The calls that reach the server, and what another session reads from its store.
    ScriptCalls calls(runner);
    addOtherSessionStep(runner, [&calls](rpc::Variant value) { calls.setResult(std::move(value)); });
    if (addSteps)
        addSteps(runner);
    const ui::ScenarioResult result = runner.run(scenario);
    if (!result.passed) {
        std::cerr << result.message << '\n';
        return 1;
    }
    std::cout << script.string() << ": " << result.stepsRun << " passos, todos conferidos.\n";
    return 0;
}

} // namespace pqv::host
