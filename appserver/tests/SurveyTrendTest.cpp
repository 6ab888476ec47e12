/*
 * Checks the monthly survey trend: how often each answer code was given per indicator and how many
 * surveys were answered per month. SetUp adds quotes and answers to the base fixture, and the
 * tests query them through the service's GetEvolucaoPesq or directly through the store's
 * surveyTrend. The results are flattened into short texts, so that a whole trend is compared in
 * one expectation, order included. A new row in the fixture or in SetUp changes the expected lists
 * as well as the row limit and the quote count used further down.
 */
#include "appserver/store/Refusal.h"
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

namespace pqv::appserver::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The survey fixture with three more quotes of branch "0001": 2024000006 of July 2024, pending (I1 Ruim,
// I2 an observation only), 2024000007 of September 2024, closed (I1 Bom, I2 Não) and 2024000008 of June
// 2024, closed (I3 2). With the fixture's own, June 2024 has two answered surveys, July one, September two,
// December and January 2025 one each; branch "0002" has one in March 2024 that no query of "0001" counts.
class SurveyTrendTest : public ServiceTest {
protected:
    void SetUp() override {
        // The base fixture is loaded first; the three quotes below come on top of its own.
        ServiceTest::SetUp();
        using S = SurveyStatus;
        const std::string at = "2025-03-01 09:00:00";
        store().insertQuotes(
            { { "0001", "2024000006", "01", "20240701", "02", "001", "C03", "A", S::Pending },
              { "0001", "2024000007", "01", "20240925", "01", "002", "C01", "F", S::Closed },
              { "0001", "2024000008", "01", "20240610", "01", "002", "C02", "F", S::Closed } },
            { { "0001", "2024000006", "I1", "RU", "Atrasou a montagem", "BETO", at },
              { "0001", "2024000006", "I2", std::nullopt, "Cliente não soube dizer", "BETO", at },
              { "0001", "2024000007", "I1", "BO", "", "ANA", at },
              { "0001", "2024000007", "I2", "NA", "", "ANA", at },
              { "0001", "2024000008", "I3", "2", "", "ANA", at } });
    }

    // One text per row, as in "202406 I1 BO 1" for month, indicator, answer code and count. The
    // rows keep the order the store gave them, so ElementsAre checks the sorting too.
    static std::vector<std::string> answerRows(const SurveyTrend& trend) {
        std::vector<std::string> rows;
        for (const auto& row : trend.answers)
            rows.push_back(row.month + " " + row.indicatorKey + " " + row.answerCode + " " +
                           std::to_string(row.count));
        return rows;
    }

    // The same for the months: "202406 2" means two answered surveys in June 2024.
    static std::vector<std::string> monthRows(const SurveyTrend& trend) {
        std::vector<std::string> rows;
        for (const auto& row : trend.months)
            rows.push_back(row.month + " " + std::to_string(row.surveys));
        return rows;
    }
};

TEST_P(SurveyTrendTest, CountsEachMonthsAnswersAndAnsweredSurveys) {
    // Each character of the argument stands for one survey status. "124" yields the same 14 answer
    // rows that the next test counts with Pending, Closed and Concluded.
    const auto every = service().GetEvolucaoPesq(everyQuote("124"));
    ASSERT_TRUE(every.success()) << every.message;
    EXPECT_THAT(answerRows(every.value),
                ElementsAre("202406 I1 BO 1", "202406 I3 2 1", "202407 I1 RU 1", "202409 I1 BO 1",
                            "202409 I1 OT 1", "202409 I2 NA 1", "202409 I2 SI 1", "202409 I3 4 1",
                            "202412 I1 OT 1", "202412 I2 SI 1", "202412 I3 4 1", "202501 I1 OT 1",
                            "202501 I2 SI 1", "202501 I3 4 1"));
    // An observation without an answer code does not make a survey answered; a survey counts once in its
    // month however many indicators it answered.
    EXPECT_THAT(monthRows(every.value),
                ElementsAre("202406 2", "202407 1", "202409 2", "202412 1", "202501 1"));

    // With closed surveys alone, June falls from 2 to 1, as only 2024000008 remains. July
    // disappears, because its one survey, 2024000006, is pending.
    const auto closed = service().GetEvolucaoPesq(everyQuote("2"));
    ASSERT_TRUE(closed.success()) << closed.message;
    EXPECT_THAT(answerRows(closed.value), ElementsAre("202406 I3 2 1", "202409 I1 BO 1", "202409 I1 OT 1",
                                                      "202409 I2 NA 1", "202409 I2 SI 1", "202409 I3 4 1"));
    EXPECT_THAT(monthRows(closed.value), ElementsAre("202406 1", "202409 2"));

    // 45474 is 01/07/2024, 45565 is 30/09/2024 (days from 30/12/1899).
    QuoteQuery summer = everyQuote("124");
    summer.allDates = "";
    // The first day belongs to the range: the event of 2024000006 is on 01/07/2024 itself and is
    // counted in July. June and December fall outside.
    summer.firstDate = 45474;
    summer.lastDate = 45565;
    const auto between = service().GetEvolucaoPesq(summer);
    ASSERT_TRUE(between.success()) << between.message;
    EXPECT_THAT(monthRows(between.value), ElementsAre("202407 1", "202409 2"));

    const auto other = service().GetEvolucaoPesq(everyQuote("124", "0002"));
    EXPECT_THAT(answerRows(other.value), ElementsAre("202403 I2 SI 1"));
    EXPECT_TRUE(service().GetEvolucaoPesq(everyQuote("")).value.months.empty());
}

TEST_P(SurveyTrendTest, MoreCountsThanTheLimitAreRefused) {
    QuoteFilter filter;
    filter.branchCode = "0001";
    filter.statuses = { SurveyStatus::Pending, SurveyStatus::Closed, SurveyStatus::Concluded };
    // 14 answer rows and 5 month rows.
    EXPECT_EQ(store().surveyTrend(filter, 19).answers.size(), 14u);
    // A try block rather than EXPECT_THROW, because the refusal's text is checked as well. It has
    // to state the limit and advise a narrower filter.
    try {
        store().surveyTrend(filter, 18);
        FAIL() << "the trend past its limit was answered";
    } catch (const Refusal& refusal) {
        EXPECT_THAT(refusal.what(), HasSubstr("mais de 18"));
        EXPECT_THAT(refusal.what(), HasSubstr("Restrinja o filtro"));
    }
}

TEST_P(SurveyTrendTest, BadArgumentsAreRefusedAsForTheQuoteList) {
    QuoteQuery badClients = everyQuote("124");
    badClients.allClients = "";
    // The list starts with a valid code, so one bad entry is enough to refuse the whole call.
    badClients.clientList = "C01,'; DROP TABLE ORCAEVENTO; --";
    const auto clients = service().GetEvolucaoPesq(badClients);
    EXPECT_FALSE(clients.success());
    EXPECT_THAT(clients.message, HasSubstr("Código inválido em clientes"));
    const auto status = service().GetEvolucaoPesq(everyQuote("3"));
    EXPECT_FALSE(status.success());
    EXPECT_THAT(status.message, HasSubstr("Situação de pesquisa inválida: \"3\"."));
    // Six quotes of the base fixture and three from SetUp are all still there after the refused
    // calls.
    EXPECT_EQ(store().quoteCount(), 9);
}

PQV_INSTANTIATE_FOR_EVERY_STORE(SurveyTrendTest);

} // namespace
} // namespace pqv::appserver::testing
