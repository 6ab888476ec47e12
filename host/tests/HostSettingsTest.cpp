/*
 * Checks the two halves of the host's configuration: converting a map of texts into typed
 * settings, and storing that map in a file. Most conversion tests start from one complete, valid
 * map and spoil a single entry, so that the resulting error can be blamed on that entry. The file
 * tests write into a directory of their own and cover the round trip, the file's permissions and
 * the line number reported for a malformed line.
 */
#include "host/HostSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace pqv::host;

namespace {

// A map that parses without error. It leaves out server.ca, which is optional; a key added here
// also takes part in the file round trip.
SettingValues complete() {
    return { { "server.host", "127.0.0.1" },   { "server.port", "4100" },  { "operator", "ANA" },
             { "operator.secret", "s3gr3do" }, { "branch.code", "0001" },  { "branch.name", "Matriz" },
             { "branch.fixed", "false" },      { "localdb", "/tmp/x.db" }, { "picture.12", "99.99.99;1; " } };
}

// Returns the parse error's text, or an empty text when parsing succeeds, so a case that wrongly
// passes fails the caller's comparison. Exceptions not derived from std::runtime_error are left to
// fail the test.
std::string errorOf(const SettingValues& values) {
    try {
        parseSettings(values);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

// Unlike a bare path, the directory exists as soon as the object does, and it is removed with all
// its contents even when an assertion leaves the test early.
struct TempDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("pqv-settings-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

} // namespace

TEST(HostSettings, CompleteSettingsAreConverted) {
    const HostSettings settings = parseSettings(complete());
    EXPECT_EQ(settings.serverHost, "127.0.0.1");
    EXPECT_EQ(settings.serverPort, 4100);
    EXPECT_EQ(settings.operatorCode, "ANA");
    EXPECT_EQ(settings.sessionSecret, "s3gr3do");
    EXPECT_EQ(settings.branchCode, "0001");
    EXPECT_EQ(settings.branchName, "Matriz");
    EXPECT_FALSE(settings.branchFixed);
    EXPECT_EQ(settings.localDatabase, "/tmp/x.db");
    // The mask ends in a space after its last semicolon, so this fails if values are trimmed
    // during conversion.
    EXPECT_EQ(settings.pictures.at(12), "99.99.99;1; ");
}

TEST(HostSettings, MissingOrMalformedSettingNamesIt) {
    struct Case {
        const char* name;
        const char* value; // nullptr: removed
        const char* expected;
    };
    // An empty operator is reported like an absent one. For the port, text that is no number, 0
    // and 70000, which is above the highest TCP port 65535, all count as invalid.
    const Case cases[] = {
        { "server.host", nullptr, "Configuração 'server.host' não informada." },
        { "server.port", nullptr, "Configuração 'server.port' não informada." },
        { "server.port", "abc", "Configuração 'server.port' inválida" },
        { "server.port", "70000", "Configuração 'server.port' inválida" },
        { "server.port", "0", "Configuração 'server.port' inválida" },
        { "operator", "", "Configuração 'operator' não informada." },
        { "operator.secret", nullptr, "Configuração 'operator.secret' não informada." },
        { "localdb", nullptr, "Configuração 'localdb' não informada." },
        { "branch.fixed", "talvez", "Configuração 'branch.fixed' inválida" },
        { "picture.doze", "99", "Configuração 'picture.doze' inválida" },
    };
    for (const Case& c : cases) {
        SettingValues values = complete();
        if (c.value)
            values[c.name] = c.value;
        else
            values.erase(c.name);
        const std::string message = errorOf(values);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: the message may go on after the expected text. An empty message gives npos
        // and fails.
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << c.name << ": " << message;
    }
}

TEST(HostSettings, ServerAuthorityFileIsOptional) {
    EXPECT_TRUE(parseSettings(complete()).serverCaFile.empty());
    SettingValues values = complete();
    values["server.ca"] = "/etc/pqv/ca.pem";
    EXPECT_EQ(parseSettings(values).serverCaFile, "/etc/pqv/ca.pem");
}

TEST(HostSettings, FixedBranchNeedsABranchCode) {
    SettingValues values = complete();
    values["branch.fixed"] = "true";
    values.erase("branch.code");
    // Only the quoted key is looked for, so the wording around it may change. No error at all also
    // fails, as the empty text gives npos.
    EXPECT_NE(errorOf(values).find("'branch.code'"), std::string::npos);
}

TEST(HostSettings, FileRoundTripKeepsValuesAndIsPrivate) {
    TempDir dir;
    const auto file = dir.path / "pqv-host.conf";
    writeSettingsFile(file, complete());
    struct stat info {};
    // The test stops here if the file is missing, since info would hold no real permissions to
    // check.
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file-type bits and keeps the permissions: read and write for the owner,
    // nothing for group or others, because the file holds operator.secret.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Compares the whole map, so the trailing space of picture.12 has to survive both writing and
    // reading.
    EXPECT_EQ(readSettingsFile(file), complete());
}

TEST(HostSettings, MalformedLineNamesFileAndLine) {
    TempDir dir;
    const auto file = dir.path / "bad.conf";
    std::ofstream(file) << "# comentário\nserver.host = 127.0.0.1\nisto não é uma linha\n";
    try {
        readSettingsFile(file);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("linha 3"), std::string::npos) << error.what();
    }
}

TEST(HostSettings, UnreadableFileIsAClearError) {
    EXPECT_THROW(readSettingsFile("/nao/existe/pqv.conf"), std::runtime_error);
}
