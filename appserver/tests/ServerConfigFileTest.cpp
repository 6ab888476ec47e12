/*
 * Holds the configuration file to the same meaning as the command line. Options from the server's
 * own table are read both ways and compared, and the documentation is checked against that table.
 * Further tests cover the syntax of the file, the precedence of the command line and the exact
 * error messages. The last one starts real server processes, one with a good file and one with a
 * bad one.
 */
#include "appserver/program/ServerOptionTable.h"
#include "appserver/program/ServerOptions.h"
#include "appserver/tests/support/ServerProcess.h"
#include "appserver/tests/support/TestStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;

// A configuration file in a temporary folder of its own, removed with the object.
class ConfigFile {
public:
    explicit ConfigFile(const std::string& text) {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/pqv-config-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_folder = pattern;
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before anyone reads the file.
        std::ofstream(path()) << text;
    }
    ~ConfigFile() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A copy would remove the same folder a second time, and too early for the other object.
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    std::string path() const { return (m_folder / "pqv31400-server.conf").string(); }

private:
    std::filesystem::path m_folder;
};

// The first of a few values that the command line takes for the option: every option of the table is
// then tried, also those added later.
std::string acceptedValue(const ServerOption& option) {
    for (const char* candidate :
         { "7", "127.0.0.1:7", "sqlite:/tmp/x.db", "json", "https://127.0.0.1:7", "127.0.0.1" }) {
        // A refusal shows as std::invalid_argument and leads to the next candidate. An option that
        // wants HOST:PORTA, for instance, refuses "7" and goes on to the pair of host and port.
        try {
            ServerOptions::read({ "--" + option.name, candidate });
            return candidate;
        } catch (const std::invalid_argument&) {
        }
    }
    ADD_FAILURE() << "no value found that --" << option.name << " takes";
    return {};
}

TEST(ServerConfigFileTest, EverySettingOfTheCommandLineReadsTheSameFromTheFile) {
    int settings = 0;
    for (const auto& option : serverOptionTable()) {
        if (!option.setting)
            continue;
        ++settings;
        // A switch stands alone on the command line but needs a written value in the file, where
        // "true" is its counterpart.
        const std::string value = option.isSwitch() ? "" : acceptedValue(option);
        std::vector<std::string> commandLine { "--" + option.name };
        if (!option.isSwitch())
            commandLine.push_back(value);
        const ConfigFile file(option.name + " = " + (option.isSwitch() ? "true" : value) + "\n");
        ServerOptions fromFile = ServerOptions::read({ "--config", file.path() });
        // The file's own path is set on one side alone and would make the two results differ for
        // each option.
        fromFile.configFile.clear();
        const ServerOptions fromCommandLine = ServerOptions::read(commandLine);
        EXPECT_EQ(fromFile, fromCommandLine) << option.name;
        // Equality alone would also hold if both readers ignored the option. The value must
        // therefore differ from the default, and a candidate that happens to equal it fails here.
        EXPECT_FALSE(fromFile == ServerOptions {}) << option.name << " = " << value << " changed nothing";
    }
    EXPECT_GT(settings, 0);
}

// docs/server.md lists each option once, in its table of options and settings.
TEST(ServerConfigFileTest, TheDocsListEveryOptionOnce) {
    std::ifstream in(PQV_SERVER_DOC);
    ASSERT_TRUE(in) << PQV_SERVER_DOC;
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("| `--"))
            rows.push_back(line);
    for (const auto& option : serverOptionTable()) {
        // The name must be followed by a closing backtick or by a space before its value.
        // Otherwise an option "demo" would also match the row of "demo-size".
        const auto count = std::count_if(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.starts_with("| `--" + option.name + "`") ||
                   row.starts_with("| `--" + option.name + " ");
        });
        EXPECT_EQ(count, 1) << "--" << option.name << " in " << PQV_SERVER_DOC;
    }
    // Catches rows for options that the table no longer has, which the loop above cannot see.
    EXPECT_EQ(rows.size(), serverOptionTable().size());
}

TEST(ServerConfigFileTest, CommandLineWinsAndTheRestOfTheFileStays) {
    // Covers blank lines, an indented comment containing an equals sign, spaces around names and
    // values, and a carriage return at the end of a line. Spaces inside a value stay, as in the
    // last path.
    const ConfigFile file("# pqv31400-server\n"
                          "\n"
                          "   db   =   sqlite:/var/lib/pqv31400-server/pesquisa.db  \r\n"
                          "threads = 4\n"
                          "  # indented comment = not an option\n"
                          "init-demo = yes\n"
                          "insecure-plaintext = false\n"
                          "host-settings = /tmp/com espaço/host.conf\n");
    // --threads stands before --config, so the 8 wins because it is on the command line and not
    // because it was read last.
    const auto options = ServerOptions::parse({ "--threads", "8", "--config", file.path() });
    EXPECT_EQ(options.threads, 8u);
    EXPECT_EQ(options.database, "sqlite:/var/lib/pqv31400-server/pesquisa.db");
    EXPECT_TRUE(options.initDemo);
    EXPECT_FALSE(options.insecurePlaintext);
    EXPECT_EQ(options.hostSettings, std::filesystem::path("/tmp/com espaço/host.conf"));
}

TEST(ServerConfigFileTest, BadLineStopsNamingTheFileTheLineAndWhatIsWrong) {
    struct Case {
        std::string text;
        std::string message; // after "FILE, "
    };
    const std::vector<Case> cases {
        { "db = sqlite:/tmp/x.db\nlisen = 127.0.0.1:1\n", "linha 2: opção desconhecida \"lisen\"." },
        { "# ok\nthreads 4\n", "linha 2: falta o sinal de igual (escreva nome = valor)." },
        { "= 4\n", "linha 1: falta o nome da opção antes do sinal de igual." },
        { "threads =\n", "linha 1: falta o valor de threads." },
        { "threads = quatro\n",
          "linha 1: Valor inválido para threads: \"quatro\" (esperado um número de 1 a 1024)." },
        { "listen = 127.0.0.1\n", "linha 1: Endereço inválido para listen: \"127.0.0.1\" (use HOST:PORTA)." },
        { "init-demo = talvez\n", "linha 1: valor inválido para init-demo: \"talvez\" (use true ou false)." },
        { "threads = 4\n\nthreads = 8\n", "linha 3: a opção threads já foi dada na linha 1." },
        { "--threads = 4\n", "linha 1: escreva o nome da opção sem os traços: threads." },
        { "config = /etc/outro.conf\n", "linha 1: a opção config só vale na linha de comando." },
        { "help = true\n", "linha 1: a opção help só vale na linha de comando." },
    };
    for (const auto& c : cases) {
        const ConfigFile file(c.text);
        try {
            ServerOptions::parse({ "--config", file.path() });
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), file.path() + ", " + c.message);
        }
    }
    try {
        ServerOptions::parse({ "--config", "/nonexistent/pqv31400-server.conf" });
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), HasSubstr("Não foi possível ler o arquivo de configuração "
                                            "/nonexistent/pqv31400-server.conf: No such file or directory"));
    }
}

TEST(ServerConfigFileTest, ServerStartsFromItsFileAndABadFileStopsItsStart) {
    // The store is declared first so that it outlives the server process using it. It starts
    // without a schema, which leaves the server to create one.
    TestStore store(TestStore::Kind::Sqlite, 1, TestStore::Schema::None);
    // Port 0 lets the system choose a free port, so the line awaited below accepts any number
    // there.
    const ConfigFile good("db = " + store.location() +
                          "\n"
                          "listen = 127.0.0.1:0\n"
                          "init-demo = true\n"
                          "demo-size = 10\n"
                          "log-format = json\n");
    ServerProcess server({ "--config", good.path(), "--threads", "2" });
    EXPECT_FALSE(
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:[0-9]+")).empty())
        << server.output();
    EXPECT_THAT(server.output(), HasSubstr("10 orçamentos"));
    // The server is stopped before its output is split into lines, so the closing message is
    // included and no line is cut short.
    EXPECT_EQ(server.stop(), 0);
    // Every line of its log is a JSON object, down to the last.
    std::istringstream lines(server.output());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_THAT(line, ::testing::MatchesRegex("\\{\"hora\":\"[0-9T:.Z-]+\",\"mensagem\":\".*\"\\}"))
            << line;
    // Keeps the loop from passing on an output with hardly any lines.
    EXPECT_GE(count, 3);
    EXPECT_THAT(server.output(), HasSubstr("\"mensagem\":\"servidor parado\"}"));

    const ConfigFile bad("db = " + store.location() + "\nstore-worker = 4\n");
    ServerProcess refused({ "--config", bad.path() });
    EXPECT_EQ(refused.stop(0), 1);
    EXPECT_THAT(refused.output(), HasSubstr(bad.path() + ", linha 2: opção desconhecida \"store-worker\"."));
}

} // namespace
} // namespace pqv::appserver::testing
