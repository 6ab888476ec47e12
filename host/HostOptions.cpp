/*
 * Turns the command line into HostOptions and then into the settings the host starts from.
 * parseHostOptions gathers the settings given as options in the overrides map, under the names a
 * settings file uses, and keeps the actions to run as separate fields. effectiveSettings lays
 * those overrides over the file's values, and startSettings has the result checked, rewording a
 * missing setting into advice on how to supply it. Setting values are not checked while the
 * command line is read, so a port that is no number is reported only by startSettings.
 */
#include "host/HostOptions.h"

#include <map>
#include <stdexcept>

namespace pqv::host {
namespace {

// Options that set one setting each.
const std::map<std::string, std::string>& settingOptions() {
    // An option added here needs no branch of its own in parseHostOptions; it takes one value,
    // whose text goes unchecked into the overrides under the setting's name.
    static const std::map<std::string, std::string> options = {
        { "--server-host", HostSettings::kServerHost }, { "--server-port", HostSettings::kServerPort },
        { "--server-ca", HostSettings::kServerCaFile }, { "--operator", HostSettings::kOperator },
        { "--branch", HostSettings::kBranchCode },      { "--branch-name", HostSettings::kBranchName },
        { "--local-db", HostSettings::kLocalDatabase }, { "--module", HostSettings::kModule },
    };
    return options;
}

} // namespace

std::string HostOptions::usage() {
    return "Uso: pqv-host [opções]\n"
           "  --settings ARQUIVO      arquivo de configuração (padrão: pqv-host.conf)\n"
           "  --server-host ENDEREÇO  servidor de aplicação\n"
           "  --server-port PORTA\n"
           "  --server-ca ARQUIVO     autoridades certificadoras do servidor (PEM): a conexão usa TLS\n"
           "  --operator CÓDIGO       operador\n"
           "  --branch CÓDIGO         filial atual\n"
           "  --branch-name NOME      nome da filial atual\n"
           "  --fixed-branch          a filial é fixa para a tela\n"
           "  --local-db ARQUIVO      banco de dados local (SQLite)\n"
           "  --picture TIPO=MÁSCARA  máscara de um tipo de código (12: indicadores)\n"
           "  --module ARQUIVO        módulo da tela (padrão: libpqv31400.so ao lado do programa)\n"
           "  --init-demo             cria o banco de dados local de demonstração\n"
           "  --open                  abre a tela Pesquisa de Satisfação ao iniciar\n"
           "  --open-results          abre a tela Resultados da Pesquisa ao iniciar\n"
           "  --script ARQUIVO        executa um roteiro de teste sem janela e termina\n"
           "  --screenshot ARQUIVO    grava a janela principal num PNG e termina\n"
           "  --screenshot-script ARQUIVO\n"
           "                          executa os passos do arquivo na janela, gravando as telas, e termina\n";
}

// A repeated option overwrites its earlier value. --help does not end the loop, so an unknown
// option after it still raises.
HostOptions parseHostOptions(const std::vector<std::string>& arguments) {
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Takes the next argument and moves i onto it, so the loop goes on after it. For
        // --operator OPER01 at i = 0, it returns argument 1, leaves i at 1, and the loop continues
        // at 2. The option reference still names the option itself, as it was bound before i
        // moved.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::runtime_error("A opção " + option + " exige um valor.");
            return arguments[++i];
        };
        if (const auto setting = settingOptions().find(option); setting != settingOptions().end())
            options.overrides[setting->second] = value();
        else if (option == "--settings")
            options.settingsFile = value();
        else if (option == "--fixed-branch")
            options.overrides[HostSettings::kBranchFixed] = "true";
        else if (option == "--picture") {
            const std::string& text = value();
            const auto equals = text.find('=');
            // The text is split at the first equals sign, so a mask may contain more of them:
            // 12=A=B becomes picture.12 with the mask A=B. An empty kind is refused here, an empty
            // mask is accepted, and whether the kind is a number is left to parseSettings.
            if (equals == std::string::npos || equals == 0)
                throw std::runtime_error("A opção --picture espera TIPO=MÁSCARA.");
            options.overrides[HostSettings::kPicturePrefix + text.substr(0, equals)] =
                text.substr(equals + 1);
        } else if (option == "--init-demo")
            options.initDemo = true;
        else if (option == "--open")
            options.openScreen = true;
        else if (option == "--open-results")
            options.openResults = true;
        else if (option == "--script")
            options.script = value();
        else if (option == "--screenshot")
            options.screenshot = value();
        else if (option == "--screenshot-script")
            options.screenshotScript = value();
        else if (option == "--help" || option == "-h")
            options.help = true;
        else
            throw std::runtime_error("Opção desconhecida: " + option + ".");
    }
    return options;
}

std::filesystem::path settingsFileOf(const HostOptions& options) {
    return options.settingsFile.empty() ? std::filesystem::path("pqv-host.conf") : options.settingsFile;
}

SettingValues effectiveSettings(const HostOptions& options) {
    SettingValues values;
    const std::filesystem::path file = settingsFileOf(options);
    // A file named with --settings is read even when it does not exist, so that readSettingsFile
    // raises; only the default file may be absent.
    if (!options.settingsFile.empty() || std::filesystem::exists(file))
        values = readSettingsFile(file);
    for (const auto& [name, value] : options.overrides)
        values[name] = value;
    return values;
}

HostSettings startSettings(const HostOptions& options) {
    // Only a missing setting is reworded; other errors in the file or its values pass through with
    // their own text.
    try {
        return parseSettings(effectiveSettings(options));
    } catch (const MissingSettingError& missing) {
        const std::string file = settingsFileOf(options).string();
        const bool secret = missing.name() == HostSettings::kSessionSecret;
        throw std::runtime_error(
            "Configuração '" + missing.name() + "' não informada em " + file + ". " +
            (secret ? "O segredo da sessão do operador é gravado pelo servidor: pqv31400-server --db "
                      "BANCO --init-demo --host-settings " +
                          file + "."
                    : "Para gravar os valores de demonstração do que falta e criar o banco local: pqv-host "
                      "--settings " +
                          file + " --init-demo."));
    }
}

} // namespace pqv::host
