/*
 * Drives schema upgrades through ServerProgram::initialize on SQLite and PostgreSQL stores. A test
 * usually prepares a store at a chosen version, notes its rows, starts one or more servers on it,
 * and then compares version, rows and log text. The helpers look at the store through connections
 * of their own, so they see what was committed and not what a server holds in memory. Extra steps
 * appended to the released ones let the tests count runs, force a failure and see an upgrade of
 * several steps.
 */
#include "appserver/program/ServerProgram.h"
#include "appserver/service/SurveyLinkService.h"
#include "appserver/store/SchemaVersion.h"
#include "appserver/store/StoreLocation.h"
#include "appserver/tests/support/LogCapture.h"
#include "appserver/tests/support/SchemaFixtures.h"
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

ServerOptions optionsFor(const TestStore& testStore) {
    ServerOptions options;
    options.database = testStore.location();
    options.storeWorkers = 2;
    return options;
}

SqlDialect dialectOf(const TestStore& testStore) {
    return StoreLocation::parse(testStore.location()).dialect();
}

// Reads the version as another client of the database would. A store without the VERSAOESQUEMA
// table is expected to read as version 1, which the failed-step test relies on.
int versionOf(const TestStore& testStore) {
    auto connection = openConnection(testStore.location());
    connection->begin(SqlConnection::TransactionMode::Read);
    const int version = schema_version::read(*connection, dialectOf(testStore));
    connection->commit();
    return version;
}

TableRows rowsOf(const TestStore& testStore) {
    // The temporary connection lives until the end of the full expression, so it is still open
    // while everyRow collects the rows.
    return everyRow(*openConnection(testStore.location()), dialectOf(testStore));
}

// Runs one query in a read transaction of a connection of its own.
void readRows(const TestStore& testStore, const std::string& sql, const std::vector<SqlValue>& parameters,
              const SqlConnection::RowHandler& handler) {
    auto connection = openConnection(testStore.location());
    connection->begin(SqlConnection::TransactionMode::Read);
    connection->query(sql, parameters, handler);
    connection->commit();
}

// Probes with a SELECT instead of asking a catalog, so the same code serves both dialects. An
// empty table still counts as existing, and a StoreError is taken as absence. The name is joined
// into the SQL text, so it must be a plain identifier.
bool tableExists(const TestStore& testStore, const std::string& table) {
    try {
        openConnection(testStore.location())->executeScript("SELECT 1 FROM " + table);
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

// The files beside a SQLite store whose names begin with the store's and end in ".bak".
std::vector<std::filesystem::path> copiesBeside(const TestStore& testStore) {
    std::vector<std::filesystem::path> copies;
    const StoreLocation location = StoreLocation::parse(testStore.location());
    if (location.dialect() != SqlDialect::Sqlite)
        return copies;
    // The target of a SQLite location is used as a file path, and its parent folder is the one
    // searched. PostgreSQL has no such file, which is why it left above with an empty list.
    const std::filesystem::path store(location.target());
    for (const auto& entry : std::filesystem::directory_iterator(store.parent_path())) {
        const std::string name = entry.path().filename().string();
        // For a store named store1.db the name has to begin with "store1.db.v", so the store file
        // itself is passed over.
        if (name.starts_with(store.filename().string() + ".v") && name.ends_with(".bak"))
            copies.push_back(entry.path());
    }
    return copies;
}

// The store's own steps and two more for the tests: a table of their own with a copy of the quote count,
// then a column of it.
SchemaSteps twoTestSteps(std::atomic<int>* runs = nullptr) {
    // Numbering starts from the latest released version, so the test steps stay last when a new
    // release adds a step. With a latest version of 5 they would be 6 and 7. The counter is held
    // by pointer inside the step, so it must outlive each program given these steps.
    SchemaSteps steps = schemaSteps();
    const int released = latestSchemaVersion(steps);
    steps.push_back({ released + 1, "tabela de teste", [runs](SqlConnection& connection, SqlDialect) {
                         if (runs != nullptr)
                             ++*runs;
                         // SELECT COUNT(*) without grouping yields exactly one row even from an
                         // empty ORCAEVENTO. The new table therefore always gets one row, which
                         // records how many quotes the step found when it ran.
                         connection.executeScript("CREATE TABLE TESTEATUALIZA (NRQUANTOS BIGINT NOT NULL)");
                         connection.execute(
                             "INSERT INTO TESTEATUALIZA (NRQUANTOS) SELECT COUNT(*) FROM ORCAEVENTO", {});
                     } });
    // Depends on the table made by the step before it, so running the two out of order would fail.
    // The existing row gets NULL in the new column.
    steps.push_back({ released + 2, "coluna de teste", [](SqlConnection& connection, SqlDialect) {
                         connection.executeScript("ALTER TABLE TESTEATUALIZA ADD COLUMN TXNOTA TEXT");
                     } });
    return steps;
}

// The version the test steps end at, and the log's words for coming to it from version 1.
const int testLatest = latestSchemaVersion(schemaSteps()) + 2;
const std::string fromOneToTestLatest = "da versão 1 para a versão " + std::to_string(testLatest);

// Each test builds its own store because the starting version is what it varies; GetParam() gives
// the kind of store.
class SchemaUpgradeTest : public ServiceTest {
protected:
    // The fixtures are loaded by the tests themselves.
    void SetUp() override {}

    // A store of version 1, as stores made before versions were recorded are.
    std::unique_ptr<TestStore> versionOneStore() {
        // The store must start without a schema, because a TestStore made without this argument is
        // already at the latest version and the fixture of version 1 brings its own tables.
        auto testStore = std::make_unique<TestStore>(GetParam(), 2, TestStore::Schema::None);
        loadSchemaFixture(*testStore, 1);
        return testStore;
    }

    // A quote of the store with that survey status, and its branch.
    static std::optional<QuoteKey> quoteWithStatus(const TestStore& testStore, SurveyStatus status) {
        // The handler keeps the first row and ignores the rest, and the ORDER BY makes that the
        // same quote on each run and in both databases. No match leaves the result empty, so
        // callers check it before use.
        std::optional<QuoteKey> key;
        readRows(testStore,
                 "SELECT CDFILIAL, NRORCAEVENTO FROM ORCAEVENTO WHERE IDSTATUSAUDI = $1"
                 " ORDER BY CDFILIAL, NRORCAEVENTO",
                 { std::string(surveyStatusCode(status)) }, [&](const SqlRow& row) {
                     if (!key)
                         key = QuoteKey { row.string(0), row.string(1) };
                 });
        return key;
    }

    // The survey rules and the methods of the screens, on the store as it is now.
    void expectRulesAndMethodsWork(const TestStore& testStore) {
        // Opens the store anew from its location, so the checks run on what the upgrade left in
        // the database. Both services below work on this object, so it has to outlive them. The
        // fixed clock keeps the results independent of the day of the run.
        const auto opened = StoreLocation::parse(testStore.location()).open(2);
        PesqSatisfService methods(*opened, [] { return std::string("2027-01-04 05:00:00"); });
        const auto pending = quoteWithStatus(testStore, SurveyStatus::Pending);
        const auto closed = quoteWithStatus(testStore, SurveyStatus::Closed);
        // A failed ASSERT leaves this helper but not the calling test, which is marked as failed
        // and carries on. Here it also protects the dereferences of both keys below.
        ASSERT_TRUE(pending && closed) << "the fixture has a pending and a closed survey";

        const auto list = methods.GetOrca(everyQuote("12", pending->branchCode));
        ASSERT_TRUE(list.success()) << list.message;
        EXPECT_FALSE(list.value.empty());

        const auto sheet = methods.GetPesqSatisf(pending->branchCode, pending->quoteNumber);
        ASSERT_TRUE(sheet.success()) << sheet.message;
        ASSERT_FALSE(sheet.value.empty());
        const auto& item = sheet.value.front();
        const auto answers = methods.GetResposta(item.indicatorKey);
        ASSERT_TRUE(answers.success()) << answers.message;
        ASSERT_FALSE(answers.value.empty());
        // The values as they were read go along with the change, so that the service can tell
        // whether the item was altered in between. They are kept unchanged to be sent a second
        // time after the first save.
        const SurveyItemValues original { item.branchCode,   item.quoteNumber,
                                          item.indicatorKey, item.answerCode,
                                          item.answerText,   item.observation,
                                          item.operatorCode, "" };
        // The answer comes from the list offered for this indicator, so its code is one the
        // service knows.
        const auto& answer = answers.value.back();
        const auto saved = methods.SetPesqSatisf(
            "ANA", { modification(original, answer.code, answer.text, "ANA", "depois da atualização") });
        ASSERT_TRUE(saved.success()) << saved.message;
        const auto again = methods.GetPesqSatisf(pending->branchCode, pending->quoteNumber);
        ASSERT_TRUE(again.success());
        EXPECT_EQ(again.value.front().answerCode, answer.code);
        EXPECT_EQ(again.value.front().observation, "depois da atualização");
        // The same original values once more: changed meanwhile, refused.
        EXPECT_FALSE(
            methods.SetPesqSatisf("ANA", { modification(original, answer.code, answer.text, "ANA", "x") })
                .success());

        // The customers' links, the table of step 2.
        const SurveyLinkService links(*opened, { "https://pesquisa.example", 30 },
                                      [] { return std::string("2027-01-04 05:00:00"); });
        const auto link = links.GetLinkPesq("ANA", pending->branchCode, pending->quoteNumber);
        ASSERT_TRUE(link.success()) << link.message;
        // The text after the last slash of the link is what open() takes: a link ending in "/abc"
        // gives "abc".
        const auto target = links.open(link.value.url.substr(link.value.url.rfind('/') + 1));
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->link.quoteNumber, pending->quoteNumber);

        const auto closedSheet = methods.GetPesqSatisf(closed->branchCode, closed->quoteNumber);
        ASSERT_TRUE(closedSheet.success());
        const auto& closedItem = closedSheet.value.front();
        // These values are freshly read, so they cannot be refused as outdated. Checking the
        // message as well proves that the closed status caused the refusal.
        const SurveyItemValues closedOriginal { closedItem.branchCode,   closedItem.quoteNumber,
                                                closedItem.indicatorKey, closedItem.answerCode,
                                                closedItem.answerText,   closedItem.observation,
                                                closedItem.operatorCode, "" };
        const auto refused = methods.SetPesqSatisf(
            "ANA", { modification(closedOriginal, answer.code, answer.text, "ANA", "não entra") });
        EXPECT_FALSE(refused.success());
        EXPECT_THAT(refused.message, HasSubstr("está fechada e não pode ser alterada"));
    }
};

// Each released version's store, made by the server of that version, comes to the latest version with
// every row it had, and serves.
TEST_P(SchemaUpgradeTest, StoreOfEveryReleasedVersionUpgradesKeepingEveryRowAndServes) {
    // The upper bound comes from the steps themselves, so a newly released version is tried as
    // soon as its step exists, and it then needs a fixture too.
    const int latest = latestSchemaVersion(schemaSteps());
    for (int version = 1; version <= latest; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        TestStore testStore(GetParam(), 2, TestStore::Schema::None);
        loadSchemaFixture(testStore, version);
        ASSERT_EQ(versionOf(testStore), version);
        const TableRows before = rowsOf(testStore);
        // Without rows in these tables, the comparison after the upgrade could pass while proving
        // nothing about kept data.
        ASSERT_GT(before.at("ORCAEVENTO").size(), 0u);
        ASSERT_GT(before.at("RESPINSAUD").size(), 0u);

        LogCapture log;
        ServerProgram program(optionsFor(testStore), log.log);
        ASSERT_NO_THROW(program.initialize()) << log.text();
        EXPECT_EQ(versionOf(testStore), latest);
        const TableRows after = rowsOf(testStore);
        // The loop goes over the tables from before, so tables added by an upgrade are allowed. A
        // table that vanished makes at() throw, which fails the test.
        for (const auto& [table, rows] : before)
            EXPECT_EQ(after.at(table), rows) << table;
        // "atualiz" is the stem shared by "atualizando" and "atualizado", so a store already at
        // the latest version must log neither.
        if (version < latest)
            EXPECT_THAT(log.text(), HasSubstr("atualizado da versão " + std::to_string(version) +
                                              " para a versão " + std::to_string(latest)));
        else
            EXPECT_THAT(log.text(), Not(HasSubstr("atualiz")));
        // Has to come after the row comparison, because it saves an answer and creates a link in
        // the store.
        expectRulesAndMethodsWork(testStore);
    }
}

TEST_P(SchemaUpgradeTest, OlderStoreRunsEveryMissingStepInOneGoAfterACopyAndSaysSo) {
    const auto testStore = versionOneStore();
    const TableRows before = rowsOf(*testStore);
    LogCapture log;
    // The server is handed the two extra steps, so a store of version 1 has at least two steps to
    // run in a single start.
    ServerProgram program(optionsFor(*testStore), log.log, twoTestSteps());
    program.initialize();

    EXPECT_EQ(versionOf(*testStore), testLatest);
    std::vector<std::string> added;
    readRows(*testStore, "SELECT NRQUANTOS, TXNOTA FROM TESTEATUALIZA", {}, [&](const SqlRow& row) {
        added.push_back(std::string(row.text(0)) + "|" +
                        (row.isNull(1) ? "<null>" : std::string(row.text(1))));
    });
    // One row is expected. If the fixture held 10 quotes it would read "10|<null>": the count
    // shows that the first step saw the old data, the null that the second step added its column
    // afterwards.
    EXPECT_EQ(added, std::vector<std::string> { std::to_string(before.at("ORCAEVENTO").size()) + "|<null>" });
    // Every table it had keeps its rows (the steps' tables come in empty).
    const TableRows after = rowsOf(*testStore);
    for (const auto& [table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table;
    EXPECT_THAT(log.text(), HasSubstr("atualizando o esquema do banco "));
    EXPECT_THAT(log.text(), HasSubstr("atualizado " + fromOneToTestLatest));

    const auto copies = copiesBeside(*testStore);
    if (GetParam() == TestStore::Kind::Sqlite) {
        // The copy is the store as it was before the upgrade.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_THAT(log.text(), HasSubstr("cópia do banco antes da atualização: " + copies.front().string()));
        // The first 12 characters are the store's name plus ".v1", so the copy is named after the
        // version it holds and not the one being upgraded to.
        EXPECT_EQ(copies.front().filename().string().substr(0, 12), "store1.db.v1");
        const auto copy = openConnection("sqlite:" + copies.front().string());
        // The whole maps are compared, unlike the check on the upgraded store, so a table added by
        // the upgrade would show up here as a difference.
        EXPECT_EQ(everyRow(*copy, SqlDialect::Sqlite), before);
        copy->begin(SqlConnection::TransactionMode::Read);
        EXPECT_EQ(schema_version::read(*copy, SqlDialect::Sqlite), 1);
        copy->commit();
        // The mask drops bits such as set-user-ID and leaves the ordinary permissions, which must
        // be exactly 0600, since the copy holds the same data as the store.
        EXPECT_EQ(std::filesystem::status(copies.front()).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    } else {
        EXPECT_TRUE(copies.empty());
    }

    // Started again: nothing more to do.
    LogCapture second;
    // The second server needs the same extra steps. With the released ones alone it would find a
    // store newer than it knows and refuse to start.
    ServerProgram again(optionsFor(*testStore), second.log, twoTestSteps());
    again.initialize();
    EXPECT_THAT(second.text(), Not(HasSubstr("atualiz")));
}

TEST_P(SchemaUpgradeTest, StepThatFailsLeavesTheStoreAsItWas) {
    const auto testStore = versionOneStore();
    const TableRows before = rowsOf(*testStore);
    SchemaSteps steps = twoTestSteps();
    // Replaces the action of the last step but keeps its version. It changes the table before
    // throwing, so there is both a completed step and a half-done one to undo.
    steps.back().apply = [](SqlConnection& connection, SqlDialect) {
        connection.executeScript("ALTER TABLE TESTEATUALIZA ADD COLUMN TXNOTA TEXT");
        throw StoreError("disco cheio");
    };
    LogCapture log;
    ServerProgram program(optionsFor(*testStore), log.log, steps);
    try {
        program.initialize();
        ADD_FAILURE() << "a failed step must stop the start";
    } catch (const StoreError& error) {
        EXPECT_THAT(error.what(),
                    HasSubstr(fromOneToTestLatest + " falhou e nada foi alterado: disco cheio"));
    }
    // Nothing of the attempt may remain: neither the first step's table, although that step
    // succeeded, nor the table that records versions.
    EXPECT_EQ(versionOf(*testStore), 1);
    EXPECT_FALSE(tableExists(*testStore, "TESTEATUALIZA"));
    EXPECT_FALSE(tableExists(*testStore, "VERSAOESQUEMA"));
    EXPECT_EQ(rowsOf(*testStore), before);
}

TEST_P(SchemaUpgradeTest, StoreNewerThanTheServerIsRefusedUntouched) {
    // Both ways of starting must refuse, since --init-demo also writes to the store.
    for (const bool initDemo : { false, true }) {
        SCOPED_TRACE(initDemo ? "--init-demo" : "serving");
        TestStore testStore(GetParam(), 2);
        SurveyFixture::load(testStore.store());
        const int latest = latestSchemaVersion(schemaSteps());
        {
            // The block closes this connection before a server starts. Just the recorded number is
            // raised and the tables stay as they were, so the refusal can rest on nothing but the
            // version.
            auto connection = openConnection(testStore.location());
            connection->begin(SqlConnection::TransactionMode::Write);
            schema_version::record(*connection, dialectOf(testStore), latest + 1);
            connection->commit();
        }
        const TableRows before = rowsOf(testStore);
        ServerOptions options = optionsFor(testStore);
        options.initDemo = initDemo;
        LogCapture log;
        ServerProgram program(options, log.log);
        try {
            program.initialize();
            ADD_FAILURE() << "a newer store must be refused";
        } catch (const StoreError& error) {
            EXPECT_THAT(error.what(), HasSubstr("não pode ser usado: o esquema do banco está na versão " +
                                                std::to_string(latest + 1) + ", mais nova que a versão " +
                                                std::to_string(latest) + " que este servidor conhece"));
            EXPECT_THAT(error.what(), HasSubstr("O banco não foi alterado."));
        }
        EXPECT_EQ(versionOf(testStore), latest + 1);
        EXPECT_EQ(rowsOf(testStore), before);
        // The refusal has to come before the step that makes a copy, so no .bak file may appear
        // either.
        EXPECT_TRUE(copiesBeside(testStore).empty());
    }
}

TEST_P(SchemaUpgradeTest, SeveralServersStartingAtOnceUpgradeOnce) {
    const auto testStore = versionOneStore();
    std::atomic<int> runs { 0 };
    constexpr int servers = 4;
    // The logs are declared before the programs and so destroyed after them. Holding them by
    // pointer keeps each LogCapture at a fixed address while the vector grows.
    std::vector<std::unique_ptr<LogCapture>> logs;
    std::vector<std::unique_ptr<ServerProgram>> programs;
    for (int i = 0; i < servers; ++i) {
        logs.push_back(std::make_unique<LogCapture>());
        programs.push_back(
            std::make_unique<ServerProgram>(optionsFor(*testStore), logs.back()->log, twoTestSteps(&runs)));
    }
    std::atomic<int> failures { 0 };
    std::vector<std::thread> starts;
    // Each thread refers to an element of programs, which stays valid because the vector no longer
    // changes. All programs are built beforehand, so that the starts overlap as much as possible.
    for (auto& program : programs)
        starts.emplace_back([&program, &failures] {
            // An exception leaving a thread's function would end the whole test process, so it is
            // counted here and judged after the joins.
            try {
                program->initialize();
            } catch (const std::exception&) {
                ++failures;
            }
        });
    for (auto& start : starts)
        start.join();
    EXPECT_EQ(failures.load(), 0);
    // The counter is shared by the four programs. A value of 1 means that the three others found
    // the work done and did not repeat the step.
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(versionOf(*testStore), testLatest);
    // Each server has its own log, so this counts how many of them claim the upgrade; the ones
    // that merely waited must not.
    int upgraded = 0;
    for (auto& log : logs)
        upgraded += log->text().find("atualizado " + fromOneToTestLatest) != std::string::npos ? 1 : 0;
    EXPECT_EQ(upgraded, 1);
}

TEST_P(SchemaUpgradeTest, NewStoreIsCreatedAtTheLatestVersion) {
    TestStore testStore(GetParam(), 2);
    // The version is checked twice, as recorded in the database and as the open store reports it.
    EXPECT_EQ(versionOf(testStore), latestSchemaVersion(schemaSteps()));
    EXPECT_EQ(testStore.store().schemaVersion(), latestSchemaVersion(schemaSteps()));
}

PQV_INSTANTIATE_FOR_EVERY_STORE(SchemaUpgradeTest);

} // namespace
} // namespace pqv::appserver::testing
