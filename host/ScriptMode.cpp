#include "host/ScriptMode.h"

#include "framework/TNetConnection.h"
#include "host/HostSession.h"
#include "host/OtherSessionStep.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/ScenarioRunner.h"
#include "toolkit/ui/ScenarioScript.h"

#include <iostream>
#include <string>
#include <vector>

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
    addOtherSessionStep(runner);
    // "expect calls M1 M2 ...": exactly these methods reached the server, in this order, since the
    // previous such line (or the start); "expect calls" alone: none did.
    std::vector<std::string> calls;
    framework::TNetConnection::setCallObserver(
        [&calls](const std::string& method, const rpc::VariantArray&) { calls.push_back(method); });
    runner.addExpectation("calls", [&calls](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        const std::vector<std::string> expected(line.words.begin() + 2, line.words.end());
        const std::vector<std::string> seen = std::move(calls);
        calls.clear();
        auto joined = [](const std::vector<std::string>& methods) {
            std::string text;
            for (const std::string& method : methods)
                text += (text.empty() ? "" : " ") + method;
            return text.empty() ? std::string("nenhuma chamada") : text;
        };
        if (seen != expected)
            r.fail("chamadas " + joined(expected), joined(seen));
    });
    const ui::ScenarioResult result = runner.run(scenario);
    framework::TNetConnection::setCallObserver(nullptr);
    if (!result.passed) {
        std::cerr << result.message << '\n';
        return 1;
    }
    std::cout << script.filename().string() << ": " << result.stepsRun << " passos, todos conferidos.\n";
    return 0;
}

} // namespace pqv::host
