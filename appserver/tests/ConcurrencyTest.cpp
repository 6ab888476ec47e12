/*
 * Runs service calls from several threads at once against each kind of store and checks what is
 * left in it. Writers of one answer must leave a single winner, writers of separate quotes must
 * not disturb one another, and a close against an erase must end in one of two whole outcomes.
 * Threads put their results in places of their own or in an atomic, and the test reads them only
 * after joining.
 */
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;

class ConcurrencyTest : public ServiceTest {};

TEST_P(ConcurrencyTest, OfManyWritersOfTheSameAnswerAtOnceExactlyOneWins) {
    constexpr int writers = 8;
    // Read once and shared by all the writers, so the first save applied makes it out of date for
    // the other seven.
    const auto original = itemValues("0001", "2024000001", "I1");
    const std::vector<std::pair<std::string, std::string>> answers { { "OT", "Ótimo" },
                                                                     { "BO", "Bom" },
                                                                     { "RU", "Ruim" } };
    std::atomic<int> ready { 0 };
    std::vector<MethodResult<PesqSatisfService::NoValue>> results(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i)
        threads.emplace_back([&, i] {
            const std::string op = "OP" + std::to_string(i);
            // Writer i sends answer i % 3, so writers 0, 3 and 6 send the same answer and differ
            // only in operator code.
            const auto& [code, text] = answers[static_cast<std::size_t>(i) % answers.size()];
            // Holds every thread until all eight have started; otherwise the early ones could
            // finish before the last began, and nothing would compete.
            ++ready;
            while (ready < writers)
                std::this_thread::yield();
            // Each thread writes only its own element of a vector sized beforehand, so no lock is
            // needed.
            results[static_cast<std::size_t>(i)] =
                service().SetPesqSatisf(op, { modification(original, code, text, op, "") });
        });
    for (auto& thread : threads)
        thread.join();

    int winner = -1;
    for (int i = 0; i < writers; ++i) {
        const auto& result = results[static_cast<std::size_t>(i)];
        if (result.success()) {
            EXPECT_EQ(winner, -1) << "two writers won";
            winner = i;
        } else {
            EXPECT_THAT(result.message, HasSubstr("alterada por outro usuário"));
        }
    }
    ASSERT_NE(winner, -1);
    const auto stored = store().recordedAnswers({ "0001", "2024000001" });
    ASSERT_EQ(stored.size(), 1u);
    // The stored row must come whole from the writer that was told it succeeded: operator and
    // answer are both worked out from its index.
    EXPECT_EQ(stored[0].operatorCode, "OP" + std::to_string(winner));
    EXPECT_EQ(stored[0].answerCode, answers[static_cast<std::size_t>(winner) % answers.size()].first);
}

TEST_P(ConcurrencyTest, WritersOfDifferentSurveysAllSucceed) {
    constexpr int writers = 8;
    constexpr int savesEach = 10;
    std::vector<Quote> quotes;
    // One quote for each save, 80 in all, numbered 2024100000 to 2024100079.
    for (int i = 0; i < writers * savesEach; ++i)
        quotes.push_back({ "0001", std::to_string(2024100000 + i), "01", "20240501", "01", "001", "C01", "A",
                           SurveyStatus::NotStarted });
    store().insertQuotes(quotes, {});

    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < writers; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < savesEach; ++k) {
                // Thread t takes the ten numbers from t * 10 on, so thread 7 ends at 2024100079
                // and no two threads touch the same quote.
                const std::string number = std::to_string(2024100000 + t * savesEach + k);
                const SurveyItemValues original { "0001", number, "I1", " ", "", "", "", "" };
                const auto result =
                    service().SetPesqSatisf("ANA", { modification(original, "OT", "Ótimo", "ANA", "") });
                if (!result.success()) {
                    ++failures;
                    ADD_FAILURE() << number << ": " << result.message;
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // Looks at the two ends of the range: the last quote of the last thread and the first of the
    // first.
    EXPECT_EQ(store().recordedAnswers({ "0001", "2024100079" }).size(), 1u);
    EXPECT_EQ(statusOf("0001", "2024100000"), SurveyStatus::Pending);
}

TEST_P(ConcurrencyTest, CloseRacingAnEraseLeavesAConsistentSurvey) {
    // Either the close wins (the erase is then refused) or the erase wins (the close is then refused as
    // incomplete); never a closed survey with erased answers.
    auto erase = itemValues("0001", "2024000005", "I1");
    erase.eraseFlag = "T";
    erase.operatorCode = "ANA";
    MethodResult<PesqSatisfService::NoValue> closing, erasing;
    // Nothing sets which thread goes first, so the checks below accept either order.
    std::thread closer([&] { closing = service().SetFecharPesq("2", "0001", "2024000005", "02"); });
    std::thread eraser([&] { erasing = service().SetPesqSatisf("ANA", { deletion(erase) }); });
    closer.join();
    eraser.join();
    // Fails both when the two calls succeed and when neither does.
    EXPECT_NE(closing.success(), erasing.success()) << closing.message << " / " << erasing.message;
    const auto answers = store().recordedAnswers({ "0001", "2024000005" });
    if (closing.success()) {
        EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Closed);
        // A refused erase must leave all three answers in place.
        EXPECT_EQ(answers.size(), 3u);
    } else {
        EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Pending);
        // The erase names only I1, yet when it wins the survey is expected to hold no answer at
        // all.
        EXPECT_TRUE(answers.empty());
    }
}

PQV_INSTANTIATE_FOR_EVERY_STORE(ConcurrencyTest);

} // namespace
} // namespace pqv::appserver::testing
