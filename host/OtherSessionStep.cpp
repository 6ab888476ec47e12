/*
 * Adds a scenario step that makes one remote call on a fresh connection, set up from the host
 * context and separate from the screen's own. The words after the method name become arguments
 * through argumentOf, and the checked result goes to the callback when one was given.
 */
#include "host/OtherSessionStep.h"

#include "host/ScriptModeValues.h"

#include "framework/CheckResultServ.h"
#include "framework/Morvane.h"
#include "framework/TNetConnection.h"
#include "toolkit/ui/ScenarioRunner.h"
#include "toolkit/ui/ScenarioScript.h"

#include <exception>
#include <string>

namespace pqv::host {

void addOtherSessionStep(ui::ScenarioRunner& runner, std::function<void(rpc::Variant)> onResult) {
    runner.addStep("other-session", [onResult](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        if (line.words.size() < 2)
            r.fail("other-session MÉTODO VALOR ...", line.text);
        const framework::HostContext& context = framework::Morvane::context();
        framework::TNetConnection connection;
        connection.setServerName("pqv31400.rdmPesqSatisf");
        connection.setThrowException(false);
        connection.setHost(context.serverHost);
        connection.setPort(context.serverPort);
        connection.setOperatorCode(context.operatorCode);
        connection.setSecret(context.operatorSecret);
        const std::string& method = line.words[1];
        rpc::VariantArray arguments;
        // Word 0 is the step name and word 1 the method, so the values start at 2. They are
        // converted before the try, which keeps a badly written value from being reported as a
        // refused call.
        for (std::size_t index = 2; index < line.words.size(); ++index)
            arguments.push_back(argumentOf(r, line, index));
        try {
            rpc::Variant value =
                framework::CheckResultServ(connection.appServer().call(method, arguments), true, 0);
            if (onResult)
                onResult(std::move(value));
        } catch (const std::exception& error) {
            r.fail("chamada " + method + " aceita pelo servidor", error.what());
        }
    });
}

} // namespace pqv::host
