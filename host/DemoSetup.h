#pragma once

#include "host/HostSettings.h"

#include <filesystem>

namespace pqv::host {

// pqv-host --init-demo: writes the settings file with the embedded default where a setting is missing
// (server on this machine, the demo operator, the head office as the current branch, the local
// database beside the settings file, the picture of indicator codes) and creates the demo local
// database with the branches, clients and types that the server's demo store holds. Settings already
// in the file are kept; the operator's session secret is added by the server's own demo set-up.
void initDemo(const std::filesystem::path& settingsFile, const SettingValues& overrides);

} // namespace pqv::host
