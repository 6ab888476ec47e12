/*
 * Exercises SetFecharPesq, which closes a survey when given "2" and cancels the closing when given
 * "1". Each test calls the service on surveys of the fixture, checks the result, and reads the
 * status back with statusOf to see whether the store changed. Only a pending survey with all its
 * indicators answered may close, and only a closed one may reopen.
 */
#include "appserver/tests/support/ServiceTest.h"

namespace pqv::appserver::testing {
namespace {

class SurveyCloseTest : public ServiceTest {};

TEST_P(SurveyCloseTest, PendingSurveyWithEveryIndicatorAnsweredCloses) {
    const auto result = service().SetFecharPesq("2", "0001", "2024000005", "02");
    ASSERT_TRUE(result.success()) << result.message;
    EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Closed);
}

TEST_P(SurveyCloseTest, IncompleteSurveyIsNotClosed) {
    const auto result = service().SetFecharPesq("2", "0001", "2024000002", "01");
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "Existe indicador sem resposta cadastrada. Pesquisa não pode ser fechada.");
    EXPECT_EQ(statusOf("0001", "2024000002"), SurveyStatus::Pending);
}

// The same survey closes in the first test, so the blank answer given to I3 here is what makes the
// closing fail. The observation "sem nota" does not stand in for an answer.
TEST_P(SurveyCloseTest, ObservationWithoutAnswerDoesNotCountAsAnswered) {
    auto item = itemValues("0001", "2024000005", "I3");
    ASSERT_TRUE(service().SetPesqSatisf("ANA", { modification(item, " ", "", "ANA", "sem nota") }).success());
    EXPECT_FALSE(service().SetFecharPesq("2", "0001", "2024000005", "02").success());
    EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Pending);
}

TEST_P(SurveyCloseTest, OnlyPendingSurveysClose) {
    struct Case {
        const char* number;
        const char* sequence;
        SurveyStatus status;
        std::string message;
    };
    // One survey for each status other than pending. A survey that was not started gets a message
    // of its own, naming the quote and the branch; closed and concluded ones share the general
    // message.
    const std::vector<Case> cases {
        { "2024000001", "01", SurveyStatus::NotStarted,
          "A pesquisa do orçamento 2024000001 da filial 0001 não foi iniciada e não pode ser fechada." },
        { "2024000003", "01", SurveyStatus::Closed, "Somente pesquisa pendente pode ser fechada." },
        { "2024000004", "01", SurveyStatus::Concluded, "Somente pesquisa pendente pode ser fechada." },
    };
    for (const auto& c : cases) {
        const auto result = service().SetFecharPesq("2", "0001", c.number, c.sequence);
        EXPECT_FALSE(result.success()) << c.number;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(statusOf("0001", c.number), c.status);
    }
}

TEST_P(SurveyCloseTest, ClosedSurveyReopensAndOnlyClosedOnes) {
    ASSERT_TRUE(service().SetFecharPesq("1", "0001", "2024000003", "01").success());
    EXPECT_EQ(statusOf("0001", "2024000003"), SurveyStatus::Pending);

    // These are, in order, a survey not started, a pending one and a concluded one. The status is
    // read before the call because it differs from one to the next and has to survive the refusal.
    for (const char* number : { "2024000001", "2024000002", "2024000004" }) {
        const auto before = statusOf("0001", number);
        const auto result = service().SetFecharPesq("1", "0001", number, "01");
        EXPECT_FALSE(result.success()) << number;
        EXPECT_EQ(result.message, "Somente pesquisa fechada pode ter o fechamento cancelado.");
        EXPECT_EQ(statusOf("0001", number), before);
    }
}

// The second close succeeds only if reopening kept the answers, since a survey with an unanswered
// indicator is refused.
TEST_P(SurveyCloseTest, CloseReopenAndCloseAgain) {
    ASSERT_TRUE(service().SetFecharPesq("2", "0001", "2024000005", "02").success());
    ASSERT_TRUE(service().SetFecharPesq("1", "0001", "2024000005", "02").success());
    ASSERT_TRUE(service().SetFecharPesq("2", "0001", "2024000005", "02").success());
    EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Closed);
}

TEST_P(SurveyCloseTest, WrongSequenceOrQuoteIsRefused) {
    auto result = service().SetFecharPesq("2", "0001", "2024000005", "01");
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "O orçamento 2024000005 da filial 0001, sequência 01, não foi encontrado.");
    // The number and the sequence are right here and only the branch is wrong, so a quote is found
    // by all three together.
    result = service().SetFecharPesq("2", "0002", "2024000005", "02");
    EXPECT_FALSE(result.success());
    EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Pending);
}

TEST_P(SurveyCloseTest, StatusOtherThanCloseOrReopenIsRefused) {
    // This survey would close with "2", so the status text alone causes the refusal. "12" and " 2"
    // show that the whole text is compared, without trimming or looking at single digits.
    for (const char* status : { "", "4", "0", "12", " 2" }) {
        const auto result = service().SetFecharPesq(status, "0001", "2024000005", "02");
        EXPECT_FALSE(result.success()) << status;
        EXPECT_EQ(result.message, "Situação inválida para a pesquisa: \"" + std::string(status) +
                                      "\" (\"2\" fecha e \"1\" cancela o fechamento).");
    }
    EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Pending);
}

PQV_INSTANTIATE_FOR_EVERY_STORE(SurveyCloseTest);

} // namespace
} // namespace pqv::appserver::testing
