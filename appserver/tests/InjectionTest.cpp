/*
 * Feeds texts shaped like SQL fragments into the service's arguments and saved rows and checks
 * that none of them acts as SQL. Codes such as branch, quote number, client and indicator must be
 * refused, while an observation is free text and must come back unchanged. After the calls each
 * test reads the store again, since a refusal alone would not show that the tables are intact. The
 * expected counts are those of the rows ServiceTest provides.
 */
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Texts that would change a statement built by pasting them in. Each must be refused or match nothing,
// and leave every table as it was.
const std::vector<std::string>& hostileTexts() {
    static const std::vector<std::string> texts {
        "0001' OR '1'='1",
        "C01') OR ('1'='1",
        "C01,C02) OR (1=1",
        "'; DELETE FROM RESPINSAUD; --",
        "C01' UNION SELECT * FROM OPERADOR --",
        "1; DROP TABLE ORCAEVENTO",
        "\"C01\"",
        "C01\\",
    };
    return texts;
}

class InjectionTest : public ServiceTest {
protected:
    // Compares the store with the fixture's starting rows: 6 quotes, 3 answers on one quote and
    // one survey not started. It suits tests whose calls should all fail; the test that saves an
    // answer to 2024000001 checks its counts itself.
    void expectUntouched() {
        EXPECT_EQ(store().quoteCount(), 6);
        EXPECT_EQ(store().recordedAnswers({ "0001", "2024000005" }).size(), 3u);
        EXPECT_EQ(statusOf("0001", "2024000001"), SurveyStatus::NotStarted);
    }
};

TEST_P(InjectionTest, HostileListTextsAreRefusedAsCodes) {
    for (const auto& text : hostileTexts()) {
        for (int list = 0; list < 3; ++list) {
            // A new query on each pass keeps the hostile text in one list at a time, so a refusal
            // can be traced to that list: 0 is clients, 1 services, 2 events.
            QuoteQuery query = everyQuote("12");
            (list == 0 ? query.allClients : list == 1 ? query.allServices : query.allEvents) = "";
            (list == 0 ? query.clientList : list == 1 ? query.serviceList : query.eventList) = text;
            const auto result = service().GetOrca(query);
            EXPECT_FALSE(result.success()) << text;
            EXPECT_THAT(result.message, HasSubstr("Código inválido")) << text;
            EXPECT_THAT(result.value, IsEmpty());
        }
    }
    expectUntouched();
}

TEST_P(InjectionTest, HostileBranchCodesAndQuoteNumbersFindNothingAndChangeNothing) {
    for (const auto& text : hostileTexts()) {
        auto query = everyQuote("12", text);
        EXPECT_FALSE(service().GetOrca(query).success()) << text;
        EXPECT_FALSE(service().GetOrcaStatusMaiorUm(everyQuote("2", text)).success()) << text;

        query = everyQuote("12");
        // Without clearing this flag the number bounds would not be used.
        query.allNumbers = "";
        query.numberFrom = text;
        EXPECT_FALSE(service().GetOrca(query).success()) << text;
        // The lower bound is emptied again so that the next refusal comes from the upper bound
        // alone.
        query.numberFrom = "";
        query.numberTo = text;
        EXPECT_FALSE(service().GetOrca(query).success()) << text;

        EXPECT_FALSE(service().GetPesqSatisf(text, "2024000005").success()) << text;
        EXPECT_FALSE(service().GetPesqSatisf("0001", text).success()) << text;
        EXPECT_FALSE(service().GetResposta(text).success()) << text;
        // The branch and the quote number are made hostile in separate calls, with the other
        // arguments plausible, so each is checked by itself.
        EXPECT_FALSE(service().SetFecharPesq("1", text, "2024000003", "01").success()) << text;
        EXPECT_FALSE(service().SetFecharPesq("1", "0001", text, "01").success()) << text;
    }
    expectUntouched();
    // expectUntouched does not look at this quote, which the closing calls above name.
    EXPECT_EQ(statusOf("0001", "2024000003"), SurveyStatus::Closed);
}

TEST_P(InjectionTest, HostileTextsInSavedRowsAreStoredAsTextOrRefused) {
    const auto original = itemValues("0001", "2024000001", "I1");
    // Closes a string and a value list, then starts a second statement. Pasted into an INSERT it
    // would empty the table; bound as a value it is just text.
    const std::string observation = "'); DELETE FROM RESPINSAUD; --";
    const auto saved =
        service().SetPesqSatisf("ANA", { modification(original, "OT", "Ótimo", "ANA", observation) });
    ASSERT_TRUE(saved.success()) << saved.message;
    EXPECT_EQ(store().recordedAnswers({ "0001", "2024000001" })[0].observation, observation);
    // The answers of another quote are still there, so the DELETE inside the observation did not
    // run.
    EXPECT_EQ(store().recordedAnswers({ "0001", "2024000005" }).size(), 3u);

    for (const auto& text : hostileTexts()) {
        // The values are rebuilt before each variant, leaving one hostile field per save: branch,
        // quote number, new answer code, and then the indicator in a deletion.
        auto values = itemValues("0001", "2024000002", "I2");
        values.branchCode = text;
        EXPECT_FALSE(
            service().SetPesqSatisf("ANA", { modification(values, "SI", "Sim", "ANA", "") }).success());
        values = itemValues("0001", "2024000002", "I2");
        values.quoteNumber = text;
        EXPECT_FALSE(
            service().SetPesqSatisf("ANA", { modification(values, "SI", "Sim", "ANA", "") }).success());
        values = itemValues("0001", "2024000002", "I2");
        EXPECT_FALSE(
            service().SetPesqSatisf("ANA", { modification(values, text, "Sim", "ANA", "") }).success());
        values.eraseFlag = "T";
        values.indicatorKey = text;
        EXPECT_FALSE(service().SetPesqSatisf("ANA", { deletion(values) }).success());
    }
    EXPECT_EQ(store().recordedAnswers({ "0001", "2024000002" }).size(), 1u);
    EXPECT_EQ(store().quoteCount(), 6);
}

// Runs every code field of a delta through both the modification and the deletion path. The
// pointer to member lets one loop body put the bad text into each field in turn, and the label
// ties the refusal to that field.
TEST_P(InjectionTest, CodesInsideADeltaAreCheckedAsCodesInArguments) {
    struct Field {
        std::string SurveyItemValues::*member;
        const char* label;
    };
    const std::vector<Field> fields {
        { &SurveyItemValues::branchCode, "filial" },
        { &SurveyItemValues::quoteNumber, "número do orçamento" },
        { &SurveyItemValues::indicatorKey, "indicador" },
        { &SurveyItemValues::answerCode, "código da avaliação" },
        { &SurveyItemValues::operatorCode, "operador" },
    };
    for (const auto& field : fields) {
        // Three separate grounds for refusal: a quote mark, a line break, and plain digits that
        // are too long. Thirteen characters exceed the limit of each field listed.
        for (const std::string& text : std::vector<std::string> { "0001'--", "A\nB", std::string(13, '1') }) {
            auto values = itemValues("0001", "2024000002", "I2");
            // The bad text goes into the row's original values, while the new answer code SI is
            // well formed. The original side of a delta must therefore be checked as well as the
            // new side.
            values.*field.member = text;
            const auto modified =
                service().SetPesqSatisf("ANA", { modification(values, "SI", "Sim", "ANA", "") });
            EXPECT_THAT(modified.message, HasSubstr(std::string("Código inválido em ") + field.label))
                << text;
            values.eraseFlag = "T";
            const auto erased = service().SetPesqSatisf("ANA", { deletion(values) });
            EXPECT_THAT(erased.message, HasSubstr(std::string("Código inválido em ") + field.label)) << text;
        }
    }
    EXPECT_EQ(store().recordedAnswers({ "0001", "2024000002" }).size(), 1u);
}

PQV_INSTANTIATE_FOR_EVERY_STORE(InjectionTest);

} // namespace
} // namespace pqv::appserver::testing
