/*
 * Merges three sources of settings, writes the result back to the settings file and then builds
 * the demo database at the path that the merged settings name. An existing file is read first,
 * overrides replace its values, and defaults fill only the names that are still absent.
 */
#include "host/DemoSetup.h"

#include "appserver/demo/DemoCatalog.h"
#include "host/DtmDBGeral.h"

namespace pqv::host {

void initDemo(const std::filesystem::path& settingsFile, const SettingValues& overrides) {
    SettingValues values =
        std::filesystem::exists(settingsFile) ? readSettingsFile(settingsFile) : SettingValues {};
    const appserver::Catalog catalog = appserver::DemoCatalog::generate();
    // Made absolute first, because a bare file name has an empty parent path.
    const std::filesystem::path folder = std::filesystem::absolute(settingsFile).parent_path();
    const SettingValues defaults = {
        { HostSettings::kServerHost, "127.0.0.1" },
        { HostSettings::kServerPort, "31400" },
        { HostSettings::kOperator, "SUPERVISOR" },
        { HostSettings::kBranchCode, catalog.branches.front().code },
        { HostSettings::kBranchName, catalog.branches.front().name },
        { HostSettings::kBranchFixed, "false" },
        { HostSettings::kLocalDatabase, (folder / "pqv-local.db").string() },
        { std::string(HostSettings::kPicturePrefix) + "12", "99.99.99;1; " },
    };
    for (const auto& [name, value] : overrides)
        values[name] = value;
    // try_emplace leaves a name that is already present, even with an empty value.
    for (const auto& [name, value] : defaults)
        values.try_emplace(name, value);
    std::filesystem::create_directories(folder);
    writeSettingsFile(settingsFile, values);
    DtmDBGeral::createDemo(values.at(HostSettings::kLocalDatabase), appserver::DemoCatalog::defaultSeed);
}

} // namespace pqv::host
