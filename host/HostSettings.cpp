/*
 * Reads, checks and writes the host's settings. readSettingsFile turns lines into name and value
 * texts without checking the values, and parseSettings converts such a map into HostSettings,
 * raising at the first setting it finds missing or wrong. writeSettingsFile goes the other way
 * through appserver::HostSettingsFile. Quoting ties the two ends together: quotedIfNeeded adds the
 * quotes that unquoted takes off, so both have to change together.
 */
#include "host/HostSettings.h"

#include "appserver/setup/HostSettingsFile.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

namespace pqv::host {
namespace {

std::string trimmed(const std::string& text) {
    // The carriage return is included so that files with Windows line ends read the same; getline
    // has already removed the newline.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A value whose blanks at either end matter is written in double quotes.
std::string unquoted(const std::string& value) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

std::string quotedIfNeeded(const std::string& value) {
    // A value that starts with a quote gets an outer pair too, or reading could strip its own: "a"
    // is written as ""a"" and comes back as "a".
    const bool needsQuotes =
        !value.empty() && (value.front() == ' ' || value.back() == ' ' || value.front() == '"');
    return needsQuotes ? '"' + value + '"' : value;
}

// A setting present with an empty text counts as missing. The reference points into the map, so it
// is valid only while the map's entry is.
const std::string& required(const SettingValues& values, const std::string& name) {
    const auto it = values.find(name);
    if (it == values.end() || it->second.empty())
        throw MissingSettingError(name);
    return it->second;
}

std::string optional(const SettingValues& values, const std::string& name) {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

int toInteger(const std::string& name, const std::string& text, int minimum, int maximum) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character that cannot belong to the number, so the end check
    // refuses 80a. Leading blanks and overflow come back through error.
    if (error != std::errc() || end != text.data() + text.size() || number < minimum || number > maximum)
        throw std::runtime_error("Configuração '" + name + "' inválida: '" + text + "' não é um número de " +
                                 std::to_string(minimum) + " a " + std::to_string(maximum) + ".");
    return number;
}

bool toBoolean(const std::string& name, const std::string& text) {
    if (text == "true" || text == "1" || text == "sim")
        return true;
    if (text == "false" || text == "0" || text == "nao" || text == "não")
        return false;
    throw std::runtime_error("Configuração '" + name + "' inválida: use true ou false.");
}

} // namespace

SettingValues readSettingsFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("Não foi possível ler o arquivo de configuração " + path.string() + ".");
    SettingValues values;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#')
            continue;
        const auto equals = text.find('=');
        const std::string name =
            equals == std::string::npos ? std::string() : trimmed(text.substr(0, equals));
        if (name.empty())
            throw std::runtime_error("Arquivo de configuração " + path.string() + ", linha " +
                                     std::to_string(number) + ": esperado 'nome = valor'.");
        // Trimming comes before the quotes are taken off, so blanks inside the quotes survive. A
        // name given twice keeps its last value.
        values[name] = unquoted(trimmed(text.substr(equals + 1)));
    }
    return values;
}

HostSettings parseSettings(const SettingValues& values) {
    HostSettings settings;
    settings.serverHost = required(values, HostSettings::kServerHost);
    settings.serverPort =
        toInteger(HostSettings::kServerPort, required(values, HostSettings::kServerPort), 1, 65535);
    settings.serverCaFile = optional(values, HostSettings::kServerCaFile);
    settings.operatorCode = required(values, HostSettings::kOperator);
    settings.sessionSecret = required(values, HostSettings::kSessionSecret);
    settings.branchCode = optional(values, HostSettings::kBranchCode);
    settings.branchName = optional(values, HostSettings::kBranchName);
    const std::string fixed = optional(values, HostSettings::kBranchFixed);
    settings.branchFixed = fixed.empty() ? false : toBoolean(HostSettings::kBranchFixed, fixed);
    settings.localDatabase = required(values, HostSettings::kLocalDatabase);
    settings.modulePath = optional(values, HostSettings::kModule);
    const std::string prefix = HostSettings::kPicturePrefix;
    for (const auto& [name, value] : values) {
        // Keeps only names that start with the prefix: picture.12 leaves 12, which becomes the
        // key. An empty or non-numeric kind raises.
        if (name.rfind(prefix, 0) != 0)
            continue;
        settings.pictures[toInteger(name, name.substr(prefix.size()), 0, 9999)] = value;
    }
    // A rule across two settings, so it waits until both are read; without a fixed branch the code
    // may stay empty.
    if (settings.branchFixed && settings.branchCode.empty())
        throw std::runtime_error("Configuração '" + std::string(HostSettings::kBranchCode) +
                                 "' não informada: a filial fixa exige o código da filial.");
    return settings;
}

void writeSettingsFile(const std::filesystem::path& path, const SettingValues& values) {
    appserver::HostSettingsFile file(path);
    for (const auto& [name, value] : values)
        file.set(name, quotedIfNeeded(value));
    file.save();
}

} // namespace pqv::host
