/*
 * Checks how the host turns command-line options and a settings file into its effective settings,
 * and how it words its errors. The first two tests go through parseHostOptions, one of them on to
 * effectiveSettings. The third writes incomplete files and expects startSettings to refuse them
 * with a message that gives the command to run. The last compares the usage text and the setting
 * names with the document at PQV_HOST_DOC.
 */
#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace pqv::host;

TEST(HostOptions, SettingOptionsOverrideTheFile) {
    // The process id in the name keeps test programs that run at the same time from writing over
    // each other's file.
    const auto file =
        std::filesystem::temp_directory_path() / ("pqv-opts-" + std::to_string(::getpid()) + ".conf");
    // server.host stands both in the file and on the command line, operator only in the file, so
    // the result shows the override as well as the fallback.
    writeSettingsFile(file, { { "server.host", "10.0.0.1" }, { "operator", "ANA" } });
    const HostOptions options = parseHostOptions({ "--settings", file.string(), "--server-host", "127.0.0.1",
                                                   "--fixed-branch", "--picture", "12=99.99", "--open" });
    const SettingValues values = effectiveSettings(options);
    // The file can go before the checks, because the map already holds the values.
    std::filesystem::remove(file);
    EXPECT_EQ(values.at("server.host"), "127.0.0.1");
    EXPECT_EQ(values.at("operator"), "ANA");
    EXPECT_EQ(values.at("branch.fixed"), "true");
    // The argument 12=99.99 is split at the equals sign: 12 ends the key picture.12 and the mask
    // becomes its value.
    EXPECT_EQ(values.at("picture.12"), "99.99");
    EXPECT_TRUE(options.openScreen);
    EXPECT_FALSE(options.initDemo);
}

TEST(HostOptions, BadOptionsAreNamed) {
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    const Case cases[] = {
        { { "--bogus" }, "Opção desconhecida: --bogus." },
        { { "--server-port" }, "A opção --server-port exige um valor." },
        { { "--picture", "sem-igual" }, "A opção --picture espera TIPO=MÁSCARA." },
        { { "--script" }, "A opção --script exige um valor." },
    };
    for (const Case& c : cases) {
        try {
            parseHostOptions(c.arguments);
            // Reached only when no exception came; without it, a case that parses would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.arguments.front();
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.expected);
        }
    }
}

TEST(HostOptions, AMissingSettingSaysWhatWritesIt) {
    const auto file =
        std::filesystem::temp_directory_path() / ("pqv-start-" + std::to_string(::getpid()) + ".conf");
    const std::string name = file.string();
    struct Case {
        SettingValues written;
        std::string expected;
    };
    const Case cases[] = {
        // What the server's demo set-up writes into a new file: the host's own set-up adds the rest.
        { { { "server.host", "127.0.0.1" },
            { "server.port", "31400" },
            { "operator", "SUPERVISOR" },
            { "operator.secret", "s" } },
          "Configuração 'localdb' não informada em " + name +
              ". Para gravar os valores de demonstração do que falta e criar o banco local: pqv-host "
              "--settings " +
              name + " --init-demo." },
        // What the host's demo set-up writes: the secret comes from the server.
        { { { "server.host", "127.0.0.1" },
            { "server.port", "31400" },
            { "operator", "SUPERVISOR" },
            { "localdb", "pqv-local.db" } },
          "Configuração 'operator.secret' não informada em " + name +
              ". O segredo da sessão do operador é gravado pelo servidor: pqv31400-server --db BANCO "
              "--init-demo --host-settings " +
              name + "." },
    };
    for (const Case& c : cases) {
        // Each case starts without the file, so that no key written by the case before can fill
        // the gap under test.
        std::filesystem::remove(file);
        writeSettingsFile(file, c.written);
        try {
            startSettings(parseHostOptions({ "--settings", name }));
            ADD_FAILURE() << "no error for " << c.expected;
        } catch (const std::runtime_error& error) {
            // c.expected is a std::string, so this compares the texts and not two pointers.
            EXPECT_EQ(error.what(), c.expected);
        }
    }
    std::filesystem::remove(file);
}

// docs/host.md names every option of the help text and every setting the host reads, so that the document
// stays true as options and settings come.
TEST(HostOptions, TheHostDocumentNamesEveryOptionAndSetting) {
    std::ifstream file(PQV_HOST_DOC);
    std::stringstream text;
    text << file.rdbuf();
    const std::string document = text.str();
    // A document that cannot be opened gives an empty text; stopping here reports that once
    // instead of once for each name.
    ASSERT_FALSE(document.empty());
    const std::string usage = HostOptions::usage();
    const std::regex option("--[a-z][a-z-]*");
    int options = 0;
    for (auto match = std::sregex_iterator(usage.begin(), usage.end(), option);
         match != std::sregex_iterator(); ++match, ++options)
        // Its row: the option alone, or with its value ("| `--settings FILE` |").
        EXPECT_TRUE(document.find("| `" + match->str() + "`") != std::string::npos ||
                    document.find("| `" + match->str() + " ") != std::string::npos)
            << match->str();
    // If the pattern found nothing in the usage text, the loop above would pass without checking
    // anything.
    EXPECT_GT(options, 0);
    for (const std::string setting :
         { HostSettings::kServerHost, HostSettings::kServerPort, HostSettings::kServerCaFile,
           HostSettings::kOperator, HostSettings::kSessionSecret, HostSettings::kBranchCode,
           HostSettings::kBranchName, HostSettings::kBranchFixed, HostSettings::kLocalDatabase,
           HostSettings::kModule })
        EXPECT_NE(document.find("| `" + setting + "` |"), std::string::npos) << setting;
    // The picture setting is a prefix completed by a type, so the document lists it with the
    // placeholder KIND.
    EXPECT_NE(document.find("| `" + std::string(HostSettings::kPicturePrefix) + "KIND` |"),
              std::string::npos);
}
