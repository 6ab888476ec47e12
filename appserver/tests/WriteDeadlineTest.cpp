/*
 * Checks that a write given a deadline is either kept whole within it or refused with the
 * DeadlinePassed message and nothing changed. The same two writes run in three settings: a
 * deadline already past, a lock held by a second connection until the deadline is over, and ample
 * time. They touch different quotes, so one does not disturb the other.
 */
#include "appserver/store/CallDeadline.h"
#include "appserver/store/PostgresConnection.h"
#include "appserver/store/SqliteConnection.h"
#include "appserver/store/StoreLocation.h"
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace pqv::appserver::testing {
namespace {

using ::testing::IsEmpty;
using Result = MethodResult<PesqSatisfService::NoValue>;

// Taken from the exception itself, so the tests follow any change of its wording.
const std::string lateMessage = DeadlinePassed().what();

class WriteDeadlineTest : public ServiceTest {
protected:
    // A second connection to the same store, outside the store's pool.
    std::unique_ptr<SqlConnection> otherConnection() {
        const StoreLocation location = StoreLocation::parse(testStore().location());
        if (location.dialect() == SqlDialect::Sqlite)
            return std::make_unique<SqliteConnection>(location.target(), SqliteConnection::Settings {});
        return std::make_unique<PostgresConnection>(location.target());
    }

    // The two writes of the screen, each given the deadline.
    struct Write {
        const char* name;
        // Takes the deadline at the time of the call, so one list of writes serves past, short and
        // long deadlines.
        std::function<Result(PesqSatisfService&, CallDeadline)> run;
    };
    std::vector<Write> writes() {
        // Read when the list is built and captured by value, because the lambdas outlive this
        // function. The original stays valid only while I1 of that quote is unchanged, so build a
        // new list after a successful run.
        const auto original = itemValues("0001", "2024000002", "I1");
        return {
            { "SetPesqSatisf",
              [original](PesqSatisfService& service, CallDeadline deadline) {
                  return service.SetPesqSatisf(
                      "ANA", { modification(original, "RU", "Ruim", "ANA", "Atrasou") }, deadline);
              } },
            { "SetFecharPesq",
              [](PesqSatisfService& service, CallDeadline deadline) {
                  return service.SetFecharPesq("2", "0001", "2024000005", "02", deadline);
              } },
        };
    }

    // Looks at both targets whichever write ran: I1 of 2024000002 must still be BO and 2024000005
    // still Pending.
    void expectUnchanged(const char* what) {
        const auto answers = store().recordedAnswers({ "0001", "2024000002" });
        ASSERT_EQ(answers.size(), 1u) << what;
        EXPECT_EQ(answers[0].answerCode, "BO") << what;
        EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Pending) << what;
    }
};

TEST_P(WriteDeadlineTest, WriteWhoseDeadlineHasPassedIsRefusedAndChangesNothing) {
    for (const auto& write : writes()) {
        const auto result =
            write.run(service(), std::chrono::steady_clock::now() - std::chrono::milliseconds(1));
        EXPECT_EQ(result.outcome, Result::Outcome::Refused) << write.name;
        EXPECT_EQ(result.message, lateMessage) << write.name;
        expectUnchanged(write.name);
    }
}

// Another writer holds the quote's row (and, on SQLite, the database) until the call's deadline has passed:
// the call keeps nothing, and on PostgreSQL its lock wait ends by itself at the deadline.
TEST_P(WriteDeadlineTest, WriteHeldByAnotherWriterUntilItsDeadlinePassedKeepsNothing) {
    for (const auto& write : writes()) {
        auto holder = otherConnection();
        holder->begin(SqlConnection::TransactionMode::Write);
        // Setting the column to itself changes no data but locks the row until the rollback. Both
        // quotes are locked, since each write needs a different one.
        for (const char* number : { "2024000002", "2024000005" })
            holder->execute("UPDATE ORCAEVENTO SET IDSTATUSAUDI = IDSTATUSAUDI"
                            " WHERE CDFILIAL = '0001' AND NRORCAEVENTO = $1",
                            { std::string(number) });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        // Runs on another thread because the call blocks while this thread holds the lock.
        // Capturing by reference works because get() is called within the same iteration.
        auto call = std::async(std::launch::async, [&] { return write.run(service(), deadline); });
        // The holder has not let go yet, so a finished call shows that its wait ended without the
        // lock. The 30 seconds only bound a failing run.
        if (testStore().kind() == TestStore::Kind::Postgres) {
            EXPECT_EQ(call.wait_for(std::chrono::seconds(30)), std::future_status::ready) << write.name;
        }
        // Keeps the lock just past the deadline, so the call cannot get it in time. The rollback
        // must come before get(), so that a call still waiting on the lock can finish.
        std::this_thread::sleep_until(deadline + std::chrono::milliseconds(1));
        holder->rollback();
        const auto result = call.get();
        EXPECT_EQ(result.outcome, Result::Outcome::Refused) << write.name << ": " << result.message;
        EXPECT_EQ(result.message, lateMessage) << write.name;
        expectUnchanged(write.name);
    }
}

TEST_P(WriteDeadlineTest, WriteWellWithinItsDeadlineIsKept) {
    for (const auto& write : writes()) {
        const auto result = write.run(service(), std::chrono::steady_clock::now() + std::chrono::minutes(1));
        EXPECT_TRUE(result.success()) << write.name << ": " << result.message;
    }
    // Checked after the loop, when both writes have been kept.
    EXPECT_EQ(store().recordedAnswers({ "0001", "2024000002" })[0].answerCode, "RU");
    EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Closed);
}

PQV_INSTANTIATE_FOR_EVERY_STORE(WriteDeadlineTest);

} // namespace
} // namespace pqv::appserver::testing
