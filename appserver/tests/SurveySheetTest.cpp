/*
 * Checks the two reads behind the survey screen: GetPesqSatisf, which gives the sheet of a quote,
 * and GetResposta, which gives the answers an indicator allows. The tests change nothing and
 * compare the results with the seeded data. Unknown keys must give a successful empty list here,
 * whereas a save refuses them.
 */
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

namespace pqv::appserver::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SurveySheetTest : public ServiceTest {};

TEST_P(SurveySheetTest, OneItemPerIndicatorInTreeCodeOrderWithTheRecordedAnswers) {
    const auto result = service().GetPesqSatisf("0001", "2024000002");
    ASSERT_TRUE(result.success()) << result.message;
    // Only I1 is answered, yet all three indicators appear; the others show a space as code and
    // empty text. Comparing whole vectors checks the order along with the fields.
    const std::vector<SurveyItem> expected {
        { "01.01.01", "I1", "Pontualidade da equipe", "BO", "Bom", "0001", "2024000002", "C02", 1.5,
          "Equipe chegou 10 minutos antes", "ANA" },
        { "01.01.02", "I2", "Recomendaria nossos serviços?", " ", "", "0001", "2024000002", "C02", 0, "",
          "" },
        { "02.01.01", "I3", "Nota geral do evento", " ", "", "0001", "2024000002", "C02", 3, "", "" },
    };
    EXPECT_EQ(result.value, expected);
}

TEST_P(SurveySheetTest, SameNumberOfAnotherBranchIsAnotherSurvey) {
    const auto result = service().GetPesqSatisf("0002", "2024000001");
    ASSERT_TRUE(result.success()) << result.message;
    ASSERT_EQ(result.value.size(), 3u);
    // Under branch 0001 this number has no answers, so SI on the second item shows that the branch
    // is part of the key.
    EXPECT_EQ(result.value[0].answerCode, " ");
    EXPECT_EQ(result.value[1].answerCode, "SI");
    EXPECT_EQ(result.value[1].answerText, "Sim");
    EXPECT_EQ(result.value[1].operatorCode, "BETO");
    EXPECT_EQ(result.value[1].branchCode, "0002");
}

TEST_P(SurveySheetTest, UnknownOrEmptyQuoteGivesAnEmptySheet) {
    // The last pair uses a number that exists in other branches, so the branch alone makes it
    // unknown.
    for (const auto& [branch, number] : std::vector<std::pair<std::string, std::string>> {
             { "", "" }, { "0001", "2099999999" }, { "0003", "2024000001" } }) {
        const auto result = service().GetPesqSatisf(branch, number);
        ASSERT_TRUE(result.success()) << result.message;
        EXPECT_THAT(result.value, IsEmpty()) << branch << "/" << number;
    }
}

TEST_P(SurveySheetTest, AllowedAnswersComeInTheirOwnOrder) {
    const auto result = service().GetResposta("I2");
    ASSERT_TRUE(result.success()) << result.message;
    // The order SI, NA, TV is alphabetical neither by code nor by text, so a sort on either would
    // fail here. I3 likewise runs from 5 down to 1.
    EXPECT_THAT(result.value,
                ElementsAre(AllowedAnswer { "I2", "SI", "Sim" }, AllowedAnswer { "I2", "NA", "Não" },
                            AllowedAnswer { "I2", "TV", "Talvez" }));
    const auto codes = service().GetResposta("I3");
    ASSERT_EQ(codes.value.size(), 5u);
    EXPECT_EQ(codes.value.front().code, "5");
    EXPECT_EQ(codes.value.back().code, "1");
}

TEST_P(SurveySheetTest, UnknownOrEmptyIndicatorHasNoAnswers) {
    for (const char* key : { "", "I9" }) {
        const auto result = service().GetResposta(key);
        ASSERT_TRUE(result.success()) << result.message;
        EXPECT_THAT(result.value, IsEmpty()) << key;
    }
}

PQV_INSTANTIATE_FOR_EVERY_STORE(SurveySheetTest);

} // namespace
} // namespace pqv::appserver::testing
