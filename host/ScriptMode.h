#pragma once

#include <filesystem>
#include <functional>

namespace pqv::ui {
class ScenarioRunner;
}

namespace pqv::host {

class HostSession;

// Runs a scenario script on the headless backend against the real module and server. Prints the
// failing line with what was expected and what was seen, and returns 1 at the first failure, 0 when
// every line passed. `addSteps`, when given, adds steps of its own to the host's before the script runs
// (a test adds the events it makes happen around the host, such as a server that dies).
int runScript(HostSession& session, const std::filesystem::path& script,
              const std::function<void(ui::ScenarioRunner&)>& addSteps = {});

} // namespace pqv::host
