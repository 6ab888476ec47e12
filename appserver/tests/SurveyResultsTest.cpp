/*
 * Checks the two reports on survey answers: GetResultadoPesq, which counts answers and surveys by
 * status, and GetObservacoesPesq, which lists the single answers with their observations. Both
 * take the same QuoteQuery filter, so the expected numbers of one can be checked against the rows
 * of the other. The fixture adds its quotes to those of ServiceTest, and the expected counts
 * depend on both sets. The last tests cover the row limit and the refusal of malformed arguments.
 */
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

namespace pqv::appserver::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The survey fixture with two more quotes of branch "0001": 2024000006 pending (I1 Ruim with an
// observation, I2 an observation only, I3 nothing) and 2024000007 closed (I1 Ótimo with an observation,
// I2 Não, I3 5). Branch "0002" holds a survey that no query of "0001" may count.
class SurveyResultsTest : public ServiceTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the rows below are added to the store it prepares.
        ServiceTest::SetUp();
        using S = SurveyStatus;
        const std::string at = "2025-03-01 09:00:00";
        // The first list holds the quotes and the second their answers. 2024000006 has a row
        // without an answer for I2 and no row at all for I3; both count as unanswered.
        store().insertQuotes(
            { { "0001", "2024000006", "01", "20240701", "02", "001", "C03", "A", S::Pending },
              { "0001", "2024000007", "01", "20250210", "01", "002", "C01", "F", S::Closed } },
            { { "0001", "2024000006", "I1", "RU", "Atrasou a montagem", "BETO", at },
              { "0001", "2024000006", "I2", std::nullopt, "Cliente não soube dizer", "BETO", at },
              { "0001", "2024000007", "I1", "OT", "Perfeito", "ANA", at },
              { "0001", "2024000007", "I2", "NA", "", "ANA", at },
              { "0001", "2024000007", "I3", "5", "", "ANA", at } });
    }

    static QuoteQuery between(const std::string& statuses, double firstDay, double lastDay) {
        QuoteQuery query = everyQuote(statuses);
        // The flag for all dates has to be cleared for the two limits to take effect.
        query.allDates = "";
        query.firstDate = firstDay;
        query.lastDate = lastDay;
        return query;
    }

    // Keeps the order of the rows, so the tests can check the sorting as well as the selection.
    static std::vector<std::string> numbers(const SurveyObservations& found) {
        std::vector<std::string> result;
        for (const auto& row : found.rows)
            result.push_back(row.quoteNumber);
        return result;
    }
};

// 45444 is 01/06/2024, 45657 is 31/12/2024 (days from 30/12/1899).
TEST_P(SurveyResultsTest, CountsEachAnswerAndTheUnansweredOfTheMatchingSurveys) {
    struct Case {
        const char* name;
        QuoteQuery query;
        // In row order: I1 OT BO RU, I2 SI NA TV, I3 5 4 3 2 1.
        std::vector<std::int64_t> counts;
        std::vector<std::int64_t> unanswered; // I1, I2, I3
        std::vector<std::int64_t> statuses;   // not started, pending, closed, concluded
    };
    // For each indicator, the answers and the unanswered add up to the pending, closed and
    // concluded surveys; those not started are left out. With every status, I2 gives 3 + 1 + 0
    // answers and 2 unanswered, which is 3 + 2 + 1 = 6. Status "1" selects both surveys not
    // started and pending ones. In the half-year case, 2024000005 has its event on 01/01/2025, day
    // 45658, one past the limit, so the pending surveys drop from 3 to 2.
    const std::vector<Case> cases {
        { "every status",
          everyQuote("124"),
          { 4, 1, 1, 3, 1, 0, 1, 3, 0, 0, 0 },
          { 0, 2, 2 },
          { 1, 3, 2, 1 } },
        { "closed only", everyQuote("2"), { 2, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 2, 0 } },
        { "not started and pending",
          everyQuote("1"),
          { 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0 },
          { 0, 2, 2 },
          { 1, 3, 0, 0 } },
        { "second half of 2024",
          between("124", 45444, 45657),
          { 2, 1, 1, 2, 0, 0, 0, 2, 0, 0, 0 },
          { 0, 2, 2 },
          { 0, 2, 1, 1 } },
        { "no status", everyQuote(""), std::vector<std::int64_t>(11, 0), { 0, 0, 0 }, { 0, 0, 0, 0 } },
        { "other branch",
          everyQuote("124", "0002"),
          { 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 },
          { 1, 0, 1 },
          { 0, 1, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = service().GetResultadoPesq(c.query);
        ASSERT_TRUE(result.success()) << result.message;
        const auto& rows = result.value.answers;
        // Three answers for I1, three for I2 and five for I3. An answer nobody gave still has its
        // row, with a count of 0, even when no survey matches.
        ASSERT_EQ(rows.size(), 11u);
        std::vector<std::string> order;
        std::vector<std::int64_t> counts;
        std::vector<std::int64_t> unanswered;
        std::string previousIndicator;
        for (const auto& row : rows) {
            order.push_back(row.indicatorKey + ":" + row.answerCode);
            counts.push_back(row.count);
            // The unanswered count belongs to the indicator and is repeated on its rows, so it is
            // taken only where the key changes. This relies on the rows of an indicator standing
            // together.
            if (row.indicatorKey != previousIndicator)
                unanswered.push_back(row.unanswered);
            previousIndicator = row.indicatorKey;
        }
        EXPECT_THAT(order, ElementsAre("I1:OT", "I1:BO", "I1:RU", "I2:SI", "I2:NA", "I2:TV", "I3:5", "I3:4",
                                       "I3:3", "I3:2", "I3:1"));
        EXPECT_THAT(counts, ElementsAreArray(c.counts));
        EXPECT_THAT(unanswered, ElementsAreArray(c.unanswered));
        std::vector<std::int64_t> statuses;
        for (const auto& status : result.value.statuses)
            statuses.push_back(status.quotes);
        EXPECT_THAT(statuses, ElementsAreArray(c.statuses));
    }
}

TEST_P(SurveyResultsTest, RowsNameTheIndicatorAndTheAnswer) {
    const auto result = service().GetResultadoPesq(everyQuote("124"));
    ASSERT_TRUE(result.success()) << result.message;
    // Row 4 is I2:NA, after the three rows of I1 and I2:SI. Its 1 and 2 are the answer count and
    // the unanswered count of I2, as in the "every status" case above.
    EXPECT_EQ(result.value.answers.at(4),
              (SurveyResults::AnswerCount { "01.01.02", "I2", "Recomendaria nossos serviços?", "NA", "Não", 1,
                                            2 }));
    EXPECT_EQ(result.value.statuses.at(2), (SurveyResults::StatusCount { SurveyStatus::Closed, 2 }));
}

TEST_P(SurveyResultsTest, ObservationsListTheIndicatorsAnswersNewestEventFirst) {
    // An empty answer code selects every answer. Six of the branch's seven quotes appear; the
    // missing one is 2024000001, whose survey was not started.
    const auto every = service().GetObservacoesPesq(everyQuote("124"), "I1", "");
    ASSERT_TRUE(every.success()) << every.message;
    EXPECT_THAT(numbers(every.value), ElementsAre("2024000007", "2024000005", "2024000004", "2024000003",
                                                  "2024000006", "2024000002"));
    EXPECT_FALSE(every.value.more);
    EXPECT_EQ(every.value.rows.front(),
              (SurveyObservation { "0001", "2024000007", "20250210", "C01", "Buffet Estrela", "OT", "Ótimo",
                                   "Perfeito", "ANA" }));

    // Four rows here and two for the closed surveys agree with the I1:OT counts of 4 and 2 in the
    // count test.
    const auto great = service().GetObservacoesPesq(everyQuote("124"), "I1", "OT");
    EXPECT_THAT(numbers(great.value), ElementsAre("2024000007", "2024000005", "2024000004", "2024000003"));
    const auto closed = service().GetObservacoesPesq(everyQuote("2"), "I1", "OT");
    EXPECT_THAT(numbers(closed.value), ElementsAre("2024000007", "2024000003"));
    // An answer no survey holds, and an observation without an answer.
    EXPECT_TRUE(service().GetObservacoesPesq(everyQuote("124"), "I2", "TV").value.rows.empty());
    // A blank answer code filters nothing, so an answer without an observation and an observation
    // without an answer are both listed. 2024000002 is also pending, with I2 unanswered, but does
    // not appear.
    const auto i2 = service().GetObservacoesPesq(everyQuote("1"), "I2", " ");
    ASSERT_EQ(i2.value.rows.size(), 2u);
    EXPECT_EQ(i2.value.rows[0], (SurveyObservation { "0001", "2024000005", "20250101", "C02",
                                                     "Maria José Eventos", "SI", "Sim", "", "ANA" }));
    EXPECT_EQ(i2.value.rows[1],
              (SurveyObservation { "0001", "2024000006", "20240701", "C03", "Cia. das Festas", "", "",
                                   "Cliente não soube dizer", "BETO" }));
}

// Calls the store directly, where the limit is an argument. Four answers match: a limit of 2 cuts
// the list and sets more, while a limit of 4 is filled exactly and must leave it false.
TEST_P(SurveyResultsTest, ObservationsStopAtTheLimitAndSayThereAreMore) {
    QuoteFilter filter;
    filter.branchCode = "0001";
    filter.statuses = { SurveyStatus::Pending, SurveyStatus::Closed, SurveyStatus::Concluded };
    const auto two = store().surveyObservations(filter, "I1", std::string("OT"), 2);
    EXPECT_THAT(numbers(two), ElementsAre("2024000007", "2024000005"));
    EXPECT_TRUE(two.more);
    const auto four = store().surveyObservations(filter, "I1", std::string("OT"), 4);
    EXPECT_EQ(four.rows.size(), 4u);
    EXPECT_FALSE(four.more);
}

TEST_P(SurveyResultsTest, BadArgumentsAreRefusedAsForTheQuoteList) {
    QuoteQuery badClients = everyQuote("124");
    // Clearing this flag makes the client list count. The list starts with a valid code, so one
    // bad entry is enough to refuse the whole query.
    badClients.allClients = "";
    badClients.clientList = "C01,'; DROP TABLE ORCAEVENTO; --";
    struct Case {
        QuoteQuery query;
        std::string indicator;
        std::string answer;
        std::string message;
    };
    // Each case has a single bad argument among valid ones, so the message shows which check
    // refused it.
    const std::vector<Case> cases {
        { everyQuote("3"), "I1", "", "Situação de pesquisa inválida: \"3\"." },
        { badClients, "I1", "", "Código inválido em clientes" },
        { everyQuote("124"), "I1' OR '1'='1", "", "Código inválido em indicador" },
        { everyQuote("124"), "I1", "OT;--", "Código inválido em código da avaliação" },
    };
    for (const auto& c : cases) {
        const auto observations = service().GetObservacoesPesq(c.query, c.indicator, c.answer);
        EXPECT_FALSE(observations.success());
        EXPECT_THAT(observations.message, HasSubstr(c.message));
    }
    const auto results = service().GetResultadoPesq(badClients);
    EXPECT_FALSE(results.success());
    EXPECT_THAT(results.message, HasSubstr("Código inválido em clientes"));
    // Seven quotes of branch "0001" and one of "0002": the refused calls left the table as it was.
    EXPECT_EQ(store().quoteCount(), 8);
}

PQV_INSTANTIATE_FOR_EVERY_STORE(SurveyResultsTest);

} // namespace
} // namespace pqv::appserver::testing
