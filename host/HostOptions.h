#pragma once

#include "host/HostSettings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pqv::host {

// The host's command line: where the settings file is, settings given as options (they win over the
// file), and what to do.
struct HostOptions {
    std::filesystem::path settingsFile; // empty: pqv-host.conf in the current folder
    SettingValues overrides;
    bool initDemo = false;            // create the demo local database (and a settings file when missing)
    bool openScreen = false;          // open the survey screen at start
    bool openResults = false;         // open the survey results screen at start
    std::filesystem::path script;     // run this scenario headless and exit
    std::filesystem::path screenshot; // draw the main window into this PNG and exit
    std::filesystem::path screenshotScript; // run these user steps on the desktop, drawing shots, and exit
    bool help = false;

    static std::string usage();
};

// Raises std::runtime_error naming the option that is unknown or lacks its value.
HostOptions parseHostOptions(const std::vector<std::string>& arguments);

// The settings file to use: the one given, else pqv-host.conf in the current folder.
std::filesystem::path settingsFileOf(const HostOptions& options);

// The settings file's values (when the file exists) with the options' overrides applied.
SettingValues effectiveSettings(const HostOptions& options);

// The settings the host starts from: effectiveSettings checked by parseSettings. A required setting that
// is missing is reported with what makes it: the host's --init-demo writes the demo values of what the
// file lacks and the local database; the server's --init-demo --host-settings the operator's session secret.
HostSettings startSettings(const HostOptions& options);

} // namespace pqv::host
