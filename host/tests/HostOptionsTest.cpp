/*
 * Checks how command-line arguments combine with a settings file, and the exact message that each
 * kind of bad argument produces. parseHostOptions turns the arguments into options, and
 * effectiveSettings then gives one map in which an option wins over the same key in the file,
 * while keys without an option keep the file's value.
 */
#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace pqv::host;

TEST(HostOptions, SettingOptionsOverrideTheFile) {
    const auto file =
        std::filesystem::temp_directory_path() / ("pqv-opts-" + std::to_string(::getpid()) + ".conf");
    writeSettingsFile(file, { { "server.host", "10.0.0.1" }, { "operator", "ANA" } });
    const HostOptions options = parseHostOptions({ "--settings", file.string(), "--server-host", "127.0.0.1",
                                                   "--fixed-branch", "--picture", "12=99.99", "--open" });
    const SettingValues values = effectiveSettings(options);
    std::filesystem::remove(file);
    EXPECT_EQ(values.at("server.host"), "127.0.0.1");
    EXPECT_EQ(values.at("operator"), "ANA");
    // The switch takes no value of its own: its presence alone is stored as the text "true".
    EXPECT_EQ(values.at("branch.fixed"), "true");
    // The argument "12=99.99" is split at the equals sign: 12 becomes part of the key and 99.99
    // the value.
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
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.arguments.front();
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.expected);
        }
    }
}
