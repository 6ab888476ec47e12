/*
 * Builds the two Debian packages with CPack and checks the results from outside: lintian's report,
 * the files inside, systemd's verdict on the unit, and a server run from its unpacked tree. main
 * registers the Packages environment, whose SetUp runs before the first test and fills in the
 * paths that the tests read through the global pointer. Tests that need the files unpack them into
 * a subfolder of their own, and TearDown removes everything after the last test.
 */
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/tests/support/RunProgram.h"
#include "appserver/tests/support/ServerProcess.h"

#include "rpc/Client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace pqv::packaging {
namespace {

namespace fs = std::filesystem;
using appserver::testing::runProgram;
using appserver::testing::ServerProcess;

// A path that cannot be opened gives an empty text and no error.
std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The two packages built once for every test of this program, in a temporary folder removed at the end.
class Packages : public ::testing::Environment {
public:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/pqv-package-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        // The shell is needed for the redirection: cpack's output goes to cpack.log, which the
        // lintian test prints when a package is missing. The single quotes keep a path with spaces
        // in one piece.
        runProgram({ "/bin/sh", "-c",
                     std::string("'") + PQV_CPACK + "' --config '" + PQV_CPACK_CONFIG + "' -G DEB -B '" +
                         folder.string() + "' > '" + folder.string() + "/cpack.log' 2>&1" });
        // These names must equal the ones CPack gives the packages, version and architecture
        // included; when either changes, they have to follow.
        server = folder / "pqv31400-server_1.0.0_amd64.deb";
        desktop = folder / "pqv-host_1.0.0_amd64.deb";
    }
    // The unpacked trees, the logs and the server's state all lie in this folder, so the tests
    // need not clean up after themselves.
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    fs::path server;
    fs::path desktop;
};

// Set in main before the tests run. GoogleTest owns the object once it is registered and deletes
// it, so nothing here may do so.
Packages* packages = nullptr;

// What lintian says of a package, one tag a line.
std::string lintianOf(const fs::path& package) {
    const fs::path report = packages->folder / (package.filename().string() + ".lintian");
    // lintian ends with 1 when it reports errors; the report is what the test reads.
    runProgram({ "/bin/sh", "-c",
                 "lintian --allow-root '" + package.string() + "' > '" + report.string() + "' 2>&1; true" });
    return fileText(report);
}

// dpkg-deb -x only extracts the files: it runs no maintainer scripts and registers nothing with
// the system.
fs::path unpacked(const fs::path& package, const std::string& name) {
    const fs::path into = packages->folder / name;
    fs::create_directories(into);
    runProgram({ "/usr/bin/dpkg-deb", "-x", package.string(), into.string() });
    return into;
}

TEST(PackageTest, LintianReportsNoErrorForEitherPackage) {
    for (const auto& package : { packages->server, packages->desktop }) {
        // A failed build shows here, with cpack's log as the message, and lintian is not run on a
        // file that does not exist.
        ASSERT_TRUE(fs::exists(package)) << fileText(packages->folder / "cpack.log");
        const std::string report = lintianOf(package);
        // Lintian starts an error line with "E: ". Tying the pattern to the start of the text or
        // to a newline keeps the same letters inside a message from counting; warnings, which
        // start with "W: ", are let through.
        EXPECT_THAT(report, ::testing::Not(::testing::ContainsRegex("(^|\n)E: "))) << package << ":\n"
                                                                                   << report;
    }
}

TEST(PackageTest, ServerPackageHoldsItsUnitConfigurationAndDocs) {
    const fs::path root = unpacked(packages->server, "server-files");
    for (const char* file :
         { "lib/systemd/system/pqv31400-server.service", "etc/pqv31400-server/pqv31400-server.conf",
           "usr/share/doc/pqv31400-server/operations.md", "usr/share/doc/pqv31400-server/copyright",
           "usr/share/man/man8/pqv31400-server.8.gz", "usr/lib/pqv31400-server/pqv31400-server" })
        EXPECT_TRUE(fs::exists(root / file)) << file;
    const std::string unit = fileText(root / "lib/systemd/system/pqv31400-server.service");
    // Each line is searched with a newline on both sides, so only a whole line matches:
    // User=pqv31400x would not pass for User=pqv31400.
    for (const char* line :
         { "User=pqv31400", "StateDirectory=pqv31400-server", "NoNewPrivileges=yes", "ProtectSystem=strict",
           "ProtectHome=yes", "PrivateTmp=yes", "RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX",
           "ExecStart=/usr/bin/pqv31400-server --config /etc/pqv31400-server/pqv31400-server.conf" })
        EXPECT_THAT(unit, ::testing::HasSubstr(std::string("\n") + line + "\n")) << line;
    // The packaged configuration is one the server reads.
    ServerProcess help(
        (root / "usr/bin/pqv31400-server").string(),
        { "--config", (root / "etc/pqv31400-server/pqv31400-server.conf").string(), "--help" });
    EXPECT_EQ(help.stop(0), 0) << help.output();

    const fs::path desktop = unpacked(packages->desktop, "desktop-files");
    for (const char* file :
         { "usr/share/applications/pqv-host.desktop", "usr/share/icons/hicolor/scalable/apps/pqv-host.svg",
           "usr/lib/pqv-host/pqv-host", "usr/lib/pqv-host/libpqv31400.so",
           "usr/lib/pqv-host/libpqv31410.so" })
        EXPECT_TRUE(fs::exists(desktop / file)) << file;
}

TEST(PackageTest, SystemdAcceptsTheUnit) {
    // This tree is separate because the next step copies the machine's units into it, which would
    // mix them with the files another test checks.
    const fs::path root = unpacked(packages->server, "server-root");
    // The units the service refers to (sysinit.target, ...), as the machine has them, beside the package's.
    runProgram({ "/bin/cp", "-rn", "/lib/systemd/system/.", (root / "lib/systemd/system").string() });
    const fs::path report = packages->folder / "systemd-analyze.log";
    // With --root, the unit and the program it starts are looked up in the unpacked tree. The
    // check relies on runProgram throwing when the command fails; systemd's complaints go to the
    // report and are printed only then.
    EXPECT_NO_THROW(runProgram({ "/bin/sh", "-c",
                                 "systemd-analyze verify --man=no --root='" + root.string() + "' '" +
                                     (root / "lib/systemd/system/pqv31400-server.service").string() +
                                     "' > '" + report.string() + "' 2>&1" }))
        << fileText(report);
}

TEST(PackageTest, UnpackedServerStartsOnANewStoreAndAnswersASession) {
    const fs::path root = unpacked(packages->server, "server-run");
    const fs::path state = packages->folder / "state";
    fs::create_directories(state);
    // Port 0 lets the system pick a free port, so the test cannot collide with a server that is
    // already running.
    ServerProcess server((root / "usr/bin/pqv31400-server").string(),
                         { "--db", "sqlite:" + (state / "pesquisa.db").string(), "--listen", "127.0.0.1:0",
                           "--init-demo", "--demo-size", "20", "--host-settings",
                           (state / "host.conf").string(), "--threads", "2" });
    // Waiting for this line also fixes the order: the settings file is read and the client
    // connects only once the server says it is serving. The number captured from the line is the
    // port actually chosen.
    const std::string port =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
    ASSERT_FALSE(port.empty()) << server.output();
    const appserver::HostSettingsFile settings(state / "host.conf");
    rpc::Client client;
    client.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
    client.startSession("pqv31400.rdmPesqSatisf",
                        settings.value(appserver::HostSettingsFile::operatorName).value_or(""),
                        settings.value(appserver::HostSettingsFile::secretName).value_or(""));
    EXPECT_TRUE(client.call("GetResposta", { "1001" }).toArray().at(0).toBool());
    // SIGTERM is what systemd sends by default to stop a service; exit code 0 shows that the
    // server handles it and ends by itself.
    EXPECT_EQ(server.stop(SIGTERM), 0) << server.output();
}

} // namespace
} // namespace pqv::packaging

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The tests reach the paths through this pointer, so it must be set before RUN_ALL_TESTS.
    pqv::packaging::packages = new pqv::packaging::Packages;
    ::testing::AddGlobalTestEnvironment(pqv::packaging::packages);
    return RUN_ALL_TESTS();
}
