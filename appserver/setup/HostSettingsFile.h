#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pqv::appserver {

// A part of a "name = value" line without the blanks (spaces, tabs, a carriage return) at either end.
std::string trimmedSetting(const std::string& text);

// The host's settings file as the server's demo set-up updates it: "name = value" lines, '#' comments.
// Changing a setting keeps every other line as it was; the file is replaced at once and is readable only
// by its owner, since it holds the operator's session secret.
class HostSettingsFile {
public:
    static constexpr const char* operatorName = "operator";
    static constexpr const char* secretName = "operator.secret";
    static constexpr const char* serverHostName = "server.host";
    static constexpr const char* serverPortName = "server.port";

    // Reads the file; a missing file reads as empty. Throws std::runtime_error when it cannot be read.
    explicit HostSettingsFile(std::filesystem::path path);

    std::optional<std::string> value(const std::string& name) const;
    void set(const std::string& name, const std::string& value);
    // Writes the file (mode 0600) through a temporary file in the same folder and a rename.
    void save() const;

private:
    std::filesystem::path m_path;
    std::vector<std::string> m_lines;
};

} // namespace pqv::appserver
