#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pqv::host {

// What the host gives the screen: where the application server is, who the operator is, the current
// branch and whether it is fixed, the local database, the edit pictures by kind and where the screen
// module lives. Read from a settings file of "name = value" lines ('#' starts a comment) and from
// command-line options, which win over the file.
struct HostSettings {
    std::string serverHost;
    int serverPort = 0;
    // The authorities (PEM) whose certificates the host trusts for the server: set, the connection is TLS.
    std::filesystem::path serverCaFile;
    std::string operatorCode;
    std::string sessionSecret; // presented to the application server at session start; never shown
    std::string branchCode;
    std::string branchName;
    bool branchFixed = false;
    std::filesystem::path localDatabase;
    std::map<int, std::string> pictures; // edit masks by kind; kind 12: indicator codes
    std::filesystem::path modulePath;    // empty: libpqv31400.so beside the host

    // The names a settings file and the options use.
    static constexpr const char* kServerHost = "server.host";
    static constexpr const char* kServerPort = "server.port";
    static constexpr const char* kServerCaFile = "server.ca";
    static constexpr const char* kOperator = "operator";
    static constexpr const char* kSessionSecret = "operator.secret";
    static constexpr const char* kBranchCode = "branch.code";
    static constexpr const char* kBranchName = "branch.name";
    static constexpr const char* kBranchFixed = "branch.fixed";
    static constexpr const char* kLocalDatabase = "localdb";
    static constexpr const char* kPicturePrefix = "picture.";
    static constexpr const char* kModule = "module";
};

// Settings as name/value text, before they are checked.
using SettingValues = std::map<std::string, std::string>;

// Reads a settings file. Raises std::runtime_error naming the file and the line when a line is not
// "name = value" or the file cannot be read.
SettingValues readSettingsFile(const std::filesystem::path& path);

// A required setting that is neither in the file nor given as an option.
class MissingSettingError : public std::runtime_error {
public:
    explicit MissingSettingError(const std::string& name)
        : std::runtime_error("Configuração '" + name + "' não informada.")
        , m_name(name) {}
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

// Checks and converts: every required setting present (else MissingSettingError), the port a number from 1 to
// 65535, the fixed flag "true"/"false", picture kinds numbers. Raises std::runtime_error naming the setting.
HostSettings parseSettings(const SettingValues& values);

// Sets these settings in the file (made when missing), keeping its other lines; the file is replaced at
// once and is readable only by its owner, since it holds the session secret.
void writeSettingsFile(const std::filesystem::path& path, const SettingValues& values);

} // namespace pqv::host
