#pragma once

#include <filesystem>

namespace pqv::host {

class HostSession;

// Runs a scenario script on the headless backend against the real module and server. Prints the
// failing line with what was expected and what was seen, and returns 1 at the first failure, 0 when
// every line passed.
int runScript(HostSession& session, const std::filesystem::path& script);

} // namespace pqv::host
