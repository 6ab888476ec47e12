/*
 * Runs a statement that would outlast the test on one thread and interrupts it from another, on
 * SQLite and on PostgreSQL. The statement has to fail with StoreError, which travels back through
 * the future, and the connection must then still accept a rollback.
 */
#include "appserver/store/PostgresConnection.h"
#include "appserver/store/SqliteConnection.h"
#include "appserver/store/StoreError.h"
#include "appserver/store/StoreLocation.h"
#include "appserver/tests/support/ServiceTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace pqv::appserver::testing {
namespace {

class StatementInterruptTest : public ::testing::TestWithParam<TestStore::Kind> {};

TEST_P(StatementInterruptTest, statementRunningOnAConnectionFailsSoonWhenInterruptedFromAnotherThread) {
    TestStore testStore(GetParam(), 1);
    const StoreLocation location = StoreLocation::parse(testStore.location());
    std::unique_ptr<SqlConnection> connection;
    std::string endless;
    if (location.dialect() == SqlDialect::Sqlite) {
        connection = std::make_unique<SqliteConnection>(location.target(), SqliteConnection::Settings {});
        // Counting to 100,000,000,000 takes far longer than the 60 seconds allowed below, as does
        // the ten-minute sleep for PostgreSQL.
        endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000000000)"
                  " SELECT COUNT(*) FROM c";
    } else {
        connection = std::make_unique<PostgresConnection>(location.target());
        endless = "SELECT pg_sleep(600)";
    }
    connection->begin(SqlConnection::TransactionMode::Read);
    // The lambda borrows connection and endless. The future is declared after them and its
    // destructor waits for the thread, so both outlive the statement.
    auto running =
        std::async(std::launch::async, [&] { connection->query(endless, {}, [](const SqlRow&) {}); });
    // Until the statement has started, an interrupt may find nothing to stop: it is repeated.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (running.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < giveUp)
        connection->interrupt();
    // Without this check, get() would block for as long as an uninterrupted statement runs.
    ASSERT_EQ(running.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_THROW(running.get(), StoreError);
    connection->rollback();
}

INSTANTIATE_TEST_SUITE_P(EveryStore, StatementInterruptTest,
                         ::testing::Values(TestStore::Kind::Sqlite, TestStore::Kind::Postgres),
                         storeKindName);

} // namespace
} // namespace pqv::appserver::testing
