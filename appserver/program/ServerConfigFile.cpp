/*
 * Reads the configuration file line by line and sets its options through the setters in the option
 * table, which the command line uses too. A faulty line ends the reading with an exception that
 * carries the file and the line number; the options of earlier lines are then already set in the
 * caller's object. Switch words are reduced to "true" or "false" before a setter sees them.
 */
#include "appserver/program/ServerConfigFile.h"

#include "appserver/program/ServerOptionTable.h"
#include "appserver/setup/HostSettingsFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

namespace pqv::appserver {

namespace {

// A switch's value in a file, as "true" or "false"; nothing for any other text.
std::optional<std::string> switchValue(const std::string& text) {
    // Case counts: "Yes" is in neither list, so it gives nothing and the caller reports it.
    for (const char* yes : { "true", "yes", "on", "1" })
        if (text == yes)
            return "true";
    for (const char* no : { "false", "no", "off", "0" })
        if (text == no)
            return "false";
    return std::nullopt;
}

} // namespace

void ServerConfigFile::apply(const std::filesystem::path& file, ServerOptions& options) {
    std::ifstream in(file);
    if (!in)
        throw std::invalid_argument("Não foi possível ler o arquivo de configuração " + file.string() + ": " +
                                    std::strerror(errno) + ".");
    std::map<std::string, int> seen;
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file.string() + ", linha " + std::to_string(number) + ": ";
        const std::string text = trimmedSetting(line);
        if (text.empty() || text.front() == '#')
            continue;
        // Only the first "=" divides: "web-company = A=B" sets "A=B". A "#" after the start is
        // part of the value, so "threads = 8 # x" is refused as a number.
        const auto equals = text.find('=');
        if (equals == std::string::npos)
            throw std::invalid_argument(where + "falta o sinal de igual (escreva nome = valor).");
        const std::string name = trimmedSetting(text.substr(0, equals));
        const std::string value = trimmedSetting(text.substr(equals + 1));
        if (name.empty())
            throw std::invalid_argument(where + "falta o nome da opção antes do sinal de igual.");
        // A name written with dashes is looked up without them, so that a known option gets the
        // hint to drop them instead of "unknown".
        const ServerOption* option = findServerOption(name.starts_with("--") ? name.substr(2) : name);
        if (option == nullptr)
            throw std::invalid_argument(where + "opção desconhecida \"" + name + "\".");
        if (name.starts_with("--"))
            throw std::invalid_argument(where + "escreva o nome da opção sem os traços: " + option->name +
                                        ".");
        if (!option->setting)
            throw std::invalid_argument(where + "a opção " + name + " só vale na linha de comando.");
        // The map lives for one call: a repeat within this file is an error, while a second file
        // may set the option again.
        if (const auto earlier = seen.find(name); earlier != seen.end())
            throw std::invalid_argument(where + "a opção " + name + " já foi dada na linha " +
                                        std::to_string(earlier->second) + ".");
        seen.emplace(name, number);
        if (value.empty())
            throw std::invalid_argument(where + "falta o valor de " + name + ".");
        if (option->isSwitch()) {
            const auto setting = switchValue(value);
            if (!setting)
                throw std::invalid_argument(where + "valor inválido para " + name + ": \"" + value +
                                            "\" (use true ou false).");
            option->apply(options, *setting, name);
            continue;
        }
        // The setters know the option but not the file, so their message gets the file and line
        // put before it here.
        try {
            option->apply(options, value, name);
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(where + error.what());
        }
    }
    // getline stops both at the end of the file and on a read error; without this test a file read
    // halfway would pass as complete.
    if (in.bad())
        throw std::invalid_argument("Não foi possível ler o arquivo de configuração " + file.string() + ".");
}

} // namespace pqv::appserver
