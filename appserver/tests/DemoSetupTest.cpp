/*
 * Runs DemoSetup against a fresh store and a settings file in a temporary folder, then checks what
 * it left in both. The first run creates the data and issues an operator secret; the secret goes
 * to the settings file and its hash to the store. Later runs must leave existing data alone and
 * replace the secret when the two no longer match. The last test exercises HostSettingsFile by
 * itself, without a store.
 */
#include "appserver/setup/DemoSetup.h"
#include "appserver/auth/SessionSecret.h"
#include "appserver/demo/DemoCatalog.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/tests/support/ServiceTest.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pqv::appserver::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test its own store of the kind under test and its own folder, so a second run within
// one test sees the first run's state but no other test's.
class DemoSetupTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override {
        m_store = std::make_unique<TestStore>(GetParam());
        // mkdtemp overwrites the X characters in place, so this has to be a writable array, and
        // m_folder can take the name just after the call. If the call fails, the ASSERT ends SetUp
        // and the test body is skipped.
        char pattern[] = "/tmp/pqv-demo-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    Store& store() { return m_store->store(); }
    fs::path settingsPath() const { return m_folder / "host.conf"; }

    // Points the settings at the temporary folder, so a test run never writes to the host's real
    // settings file.
    DemoSetup::Report run(std::int64_t quotes = 600) {
        DemoSetup::Options options;
        options.quoteCount = quotes;
        options.hostSettings = settingsPath();
        return DemoSetup::run(store(), options);
    }

    static std::string fileText(const fs::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::unique_ptr<TestStore> m_store;
    fs::path m_folder;
};

TEST_P(DemoSetupTest, CreatesTheDemoDataWithTheGeneratorsCodes) {
    const auto report = run(600);
    EXPECT_TRUE(report.dataCreated);
    EXPECT_EQ(report.quotes, 600);
    EXPECT_EQ(store().quoteCount(), 600);
    const Catalog catalog = DemoCatalog::generate();
    PesqSatisfService service(store());
    QuoteQuery query;
    query.branchCode = catalog.branches[0].code;
    // With "T" these filters are off, leaving branch and status to select the quotes.
    query.allDates = query.allNumbers = query.allClients = query.allServices = query.allEvents = "T";
    query.statuses = "12";
    const auto quotes = service.GetOrca(query);
    ASSERT_TRUE(quotes.success()) << quotes.message;
    ASSERT_FALSE(quotes.value.empty());
    const auto sheet = service.GetPesqSatisf(query.branchCode, quotes.value[0].quote.number);
    // The sheet has one row per indicator whether or not the quote has been answered, so the first
    // quote found will do.
    EXPECT_EQ(sheet.value.size(), catalog.indicators.size());
    EXPECT_EQ(service.GetResposta(catalog.indicators[0].key).value.front().text, "Ótimo");
}

TEST_P(DemoSetupTest, OperatorSecretGoesOnlyToTheOwnersSettingsFileAndTheStoreKeepsItsHash) {
    {
        // The inner block closes the stream, which flushes the text to disk before run reads the
        // file.
        std::ofstream file(settingsPath());
        file << "# configuração\nserver.host = 127.0.0.1\noperator = APAULA\n";
    }
    const auto report = run(100);
    EXPECT_TRUE(report.secretIssued);
    EXPECT_EQ(report.operatorCode, "APAULA");

    struct stat info {};
    ASSERT_EQ(::stat(settingsPath().c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type. The file existed before the run
    // with ordinary permissions, so setup has to end with owner-only access even on a file it did
    // not create.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    const HostSettingsFile settings(settingsPath());
    const auto secret = settings.value(HostSettingsFile::secretName);
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(settings.value("server.host"), "127.0.0.1");
    // rfind with position 0 can match just at the start, so this tests that the leading comment
    // line survived the rewrite.
    EXPECT_EQ(fileText(settingsPath()).rfind("# configuração\n", 0), 0u);

    const auto op = store().findOperator("APAULA");
    ASSERT_TRUE(op.has_value());
    // The hash must not contain the secret as readable text, yet must still verify it.
    EXPECT_EQ(op->secretHash.find(*secret), std::string::npos);
    EXPECT_TRUE(SessionSecret::matches(*secret, op->secretHash));
}

TEST_P(DemoSetupTest, RunningAgainKeepsTheDataAndAWorkingSecret) {
    run(300);
    const auto secret = HostSettingsFile(settingsPath()).value(HostSettingsFile::secretName);
    // Asks for 900 quotes, but the 300 already stored stay: existing data wins over the requested
    // count.
    const auto again = run(900);
    EXPECT_FALSE(again.dataCreated);
    EXPECT_FALSE(again.secretIssued);
    EXPECT_EQ(store().quoteCount(), 300);
    EXPECT_EQ(HostSettingsFile(settingsPath()).value(HostSettingsFile::secretName), secret);
    EXPECT_EQ(again.operatorCode, DemoSetup::defaultOperator);
}

TEST_P(DemoSetupTest, SecretThatNoLongerMatchesIsReplaced) {
    run(50);
    HostSettingsFile edited(settingsPath());
    // Breaks the link between file and store: the stored hash still belongs to the old secret, so
    // the next run must issue a new one and update both sides.
    edited.set(HostSettingsFile::secretName, "perdido");
    edited.save();
    const auto report = run(50);
    EXPECT_TRUE(report.secretIssued);
    const auto secret = HostSettingsFile(settingsPath()).value(HostSettingsFile::secretName);
    ASSERT_TRUE(secret.has_value());
    EXPECT_NE(*secret, "perdido");
    EXPECT_TRUE(SessionSecret::matches(*secret, store().findOperator(report.operatorCode)->secretHash));
}

PQV_INSTANTIATE_FOR_EVERY_STORE(DemoSetupTest);

TEST(HostSettingsFileTest, SettingReplacesTheLastLineOfTheNameAndKeepsTheOthers) {
    char pattern[] = "/tmp/pqv-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path path = fs::path(pattern) / "host.conf";
    {
        std::ofstream file(path);
        file << "a = 1\n# operator = comentário\noperator = X\n  operator=Y  \nb = 2\n";
    }
    HostSettingsFile settings(path);
    // When a name occurs more than once the last line wins, blanks around name and value are
    // ignored, and the commented line does not count.
    EXPECT_EQ(settings.value("operator"), "Y");
    settings.set("operator", "Z");
    settings.set("novo", "3");
    settings.save();
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // Both operator lines give way to a single one in the normal spacing, so the older X cannot
    // resurface. The unrelated lines keep their order and the new name goes to the end.
    EXPECT_EQ(text.str(), "a = 1\n# operator = comentário\noperator = Z\nb = 2\nnovo = 3\n");
    fs::remove_all(pattern);
}

} // namespace
} // namespace pqv::appserver::testing
