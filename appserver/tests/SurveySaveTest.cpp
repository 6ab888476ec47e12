/*
 * Sends deltas of modifications, deletions and one insertion to SetPesqSatisf and checks the
 * records, the survey's status and the exact text of a refusal. A test usually reads a row with
 * itemValues, builds a change from that original with modification or deletion, and sends it along
 * with the session's operator. The original matters because a save is refused once it no longer
 * agrees with what is recorded. Expected values rest on seeded quotes of branch 0001: 2024000001
 * starts without answers, 2024000002 has only I1 answered with BO, and 2024000005 has three
 * answers. The macro at the end runs the whole suite against the different stores.
 */
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Kind = SurveyChange::Kind;

class SurveySaveTest : public ServiceTest {
protected:
    // Reads the store directly instead of the sheet the service builds. An indicator that was
    // never touched has no entry here, so the size counts recorded rows; a row with an observation
    // but no answer does count.
    std::vector<RecordedAnswer> recorded(const std::string& branch, const std::string& number) {
        return store().recordedAnswers({ branch, number });
    }
};

TEST_P(SurveySaveTest, FirstAnswerRecordsCodeObservationOperatorAndTimeAndStartsTheSurvey) {
    const auto original = itemValues("0001", "2024000001", "I2");
    const auto result = service().SetPesqSatisf(
        "CARLA", { modification(original, "NA", "Não", "CARLA", "Cliente reclamou do som") });
    ASSERT_TRUE(result.success()) << result.message;

    // The change carries no time, so the stamp comes from the service. It can equal a constant
    // only because the fixture runs the service on a fixed clock.
    const std::vector<RecordedAnswer> expected {
        { "0001", "2024000001", "I2", "NA", "Cliente reclamou do som", "CARLA", "2025-02-03 04:05:06" }
    };
    EXPECT_EQ(recorded("0001", "2024000001"), expected);
    EXPECT_EQ(statusOf("0001", "2024000001"), SurveyStatus::Pending);
    // The sheet lists every indicator in order, answered or not, so I2 is at index 1 even though
    // it is the only answer recorded.
    const auto sheet = service().GetPesqSatisf("0001", "2024000001").value;
    EXPECT_EQ(sheet[1].answerText, "Não");
    EXPECT_EQ(sheet[1].operatorCode, "CARLA");
}

TEST_P(SurveySaveTest, ChangingAnAnswerReplacesIt) {
    const auto original = itemValues("0001", "2024000002", "I1");
    ASSERT_TRUE(
        service().SetPesqSatisf("ANA", { modification(original, "RU", "Ruim", "ANA", "Atrasou") }).success());
    const auto answers = recorded("0001", "2024000002");
    // Exactly one row proves that the save overwrote BO rather than adding RU beside it.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].answerCode, "RU");
    EXPECT_EQ(answers[0].observation, "Atrasou");
    EXPECT_EQ(statusOf("0001", "2024000002"), SurveyStatus::Pending);
}

TEST_P(SurveySaveTest, ObservationAloneIsKeptOnAnUnansweredIndicator) {
    // A single space is how the sheet shows an item without an answer. Saving it with an
    // observation must store a row whose answer code is null, not one whose code is a space. That
    // row comes last below because I1, already answered, sorts before I3.
    const auto original = itemValues("0001", "2024000002", "I3");
    const auto result =
        service().SetPesqSatisf("ANA", { modification(original, " ", "", "ANA", "Ligar depois") });
    ASSERT_TRUE(result.success()) << result.message;
    const auto item = itemValues("0001", "2024000002", "I3");
    EXPECT_EQ(item.answerCode, " ");
    EXPECT_EQ(item.answerText, "");
    EXPECT_EQ(item.observation, "Ligar depois");
    // Still unanswered: the survey cannot be closed because of it.
    EXPECT_FALSE(store().recordedAnswers({ "0001", "2024000002" }).back().answerCode.has_value());
}

TEST_P(SurveySaveTest, AnswerThatTheIndicatorDoesNotAllowIsRefused) {
    // One refused pair of code and text, with the full message it must give.
    struct Case {
        const char* code;
        const char* text;
        const char* message;
    };
    // Code and text must match the same allowed answer exactly. OT goes with "Ótimo", so "OT" with
    // "Bom" fails although both belong to I1, and so does the lower-case "ótimo". The last case
    // has a message of its own, because there is no code to look up.
    const std::vector<Case> cases {
        { "SI", "Sim", "A avaliação \"Sim\" não é permitida para o indicador I1." }, // another indicator's
        { "OT", "Bom", "A avaliação \"Bom\" não é permitida para o indicador I1." }, // code and text differ
        { "OT", "ótimo", "A avaliação \"ótimo\" não é permitida para o indicador I1." }, // letter case
        { " ", "Ótimo", "A avaliação \"Ótimo\" não tem código para o indicador I1." }, // text without a code
    };
    // One original serves all the cases, since a refused change leaves the row as it was read.
    const auto original = itemValues("0001", "2024000001", "I1");
    for (const auto& c : cases) {
        const auto result =
            service().SetPesqSatisf("ANA", { modification(original, c.code, c.text, "ANA", "") });
        EXPECT_FALSE(result.success()) << c.code << " " << c.text;
        EXPECT_EQ(result.outcome, MethodResult<PesqSatisfService::NoValue>::Outcome::Refused);
        EXPECT_EQ(result.message, c.message);
    }
    // Checked once after the loop: no refused attempt may leave a row or move the survey out of
    // NotStarted.
    EXPECT_THAT(recorded("0001", "2024000001"), IsEmpty());
    EXPECT_EQ(statusOf("0001", "2024000001"), SurveyStatus::NotStarted);
}

TEST_P(SurveySaveTest, StaleOriginalIsRefusedAsChangedBySomeoneElse) {
    // Names a case and makes one edit to a freshly read original. The lambdas capture nothing, so
    // they convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*spoil)(SurveyItemValues&);
    };
    // The record is BO / "Bom" by ANA, with an observation. Each case falsifies one aspect and
    // keeps the rest right, so each refusal shows that this aspect takes part in the comparison.
    // "no answer read" is a client that read the sheet before the answer was given.
    const std::vector<Case> cases {
        { "answer",
          [](SurveyItemValues& v) {
              v.answerCode = "OT";
              v.answerText = "Ótimo";
          } },
        { "no answer read",
          [](SurveyItemValues& v) {
              v.answerCode = " ";
              v.answerText = "";
          } },
        { "observation",
          [](SurveyItemValues& v) {
              v.observation = "outra";
          } },
        { "operator",
          [](SurveyItemValues& v) {
              v.operatorCode = "BETO";
          } },
    };
    for (const auto& c : cases) {
        // Read again for each case, because spoil edits it in place and the edits would otherwise
        // add up.
        auto original = itemValues("0001", "2024000002", "I1");
        c.spoil(original);
        const auto result =
            service().SetPesqSatisf("ANA", { modification(original, "RU", "Ruim", "ANA", "") });
        EXPECT_FALSE(result.success()) << c.what;
        EXPECT_EQ(result.message,
                  "A resposta do indicador I1 do orçamento 2024000002 da filial 0001 foi alterada "
                  "por outro usuário. Leia a pesquisa novamente.")
            << c.what;
    }
    // The attempts all tried to write RU, so BO shows that none got through.
    EXPECT_EQ(recorded("0001", "2024000002")[0].answerCode, "BO");
}

TEST_P(SurveySaveTest, TwoWritersOfTheSameAnswerOneWinsTheOtherIsTold) {
    // Both read the sheet; the first saves; the second's original is now stale.
    const auto readByAna = itemValues("0001", "2024000001", "I1");
    // Both reads must come before the first save. They give the same unanswered row, which is what
    // makes the second original stale later.
    const auto readByBeto = itemValues("0001", "2024000001", "I1");
    ASSERT_TRUE(
        service().SetPesqSatisf("ANA", { modification(readByAna, "OT", "Ótimo", "ANA", "") }).success());
    // BETO's original still says "no answer" while the store now holds OT by ANA, so the
    // comparison fails even though his new answer is an allowed one.
    const auto second =
        service().SetPesqSatisf("BETO", { modification(readByBeto, "RU", "Ruim", "BETO", "") });
    EXPECT_FALSE(second.success());
    EXPECT_THAT(second.message, HasSubstr("alterada por outro usuário"));
    const auto answers = recorded("0001", "2024000001");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].answerCode, "OT");
    EXPECT_EQ(answers[0].operatorCode, "ANA");

    // After reading again the second writer may change it.
    const auto readAgain = itemValues("0001", "2024000001", "I1");
    EXPECT_TRUE(
        service().SetPesqSatisf("BETO", { modification(readAgain, "RU", "Ruim", "BETO", "") }).success());
}

TEST_P(SurveySaveTest, ConsecutiveChangesOfOneRowInOneDeltaApplyInOrder) {
    const auto first = itemValues("0001", "2024000001", "I1");
    // The second original is built by hand as the state the first change leaves: OT, "Ótimo",
    // operator ANA, no observation. It cannot be read, since nothing is saved yet. The delta
    // passes only if each change is compared with the result of the one before it; compared with
    // the stored row, the second would be stale.
    auto second = first;
    second.answerCode = "OT";
    second.answerText = "Ótimo";
    second.operatorCode = "ANA";
    const auto result = service().SetPesqSatisf("ANA", { modification(first, "OT", "Ótimo", "ANA", ""),
                                                         modification(second, "BO", "Bom", "ANA", "") });
    ASSERT_TRUE(result.success()) << result.message;
    EXPECT_EQ(recorded("0001", "2024000001")[0].answerCode, "BO");
}

TEST_P(SurveySaveTest, DeltaIsAppliedWholeOrNotAtAll) {
    // The valid change goes first on purpose. If rows were written one by one without being
    // undone, I1 would remain recorded after the stale I2 is refused.
    const auto good = itemValues("0001", "2024000001", "I1");
    auto stale = itemValues("0001", "2024000001", "I2");
    stale.observation = "não era isto";
    const auto result = service().SetPesqSatisf(
        "ANA", { modification(good, "OT", "Ótimo", "ANA", ""), modification(stale, "SI", "Sim", "ANA", "") });
    EXPECT_FALSE(result.success());
    EXPECT_THAT(recorded("0001", "2024000001"), IsEmpty());
    EXPECT_EQ(statusOf("0001", "2024000001"), SurveyStatus::NotStarted);
}

TEST_P(SurveySaveTest, RowStampedWithAnotherOperatorIsRefused) {
    const auto original = itemValues("0001", "2024000001", "I1");
    // The operator comes twice, in the row and as the session's argument, and the two must agree.
    // Here ANA's session sends a row stamped BETO.
    const auto result = service().SetPesqSatisf("ANA", { modification(original, "OT", "Ótimo", "BETO", "") });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "A resposta do indicador I1 está marcada com o operador \"BETO\", diferente do "
                              "operador da sessão \"ANA\".");
    EXPECT_THAT(recorded("0001", "2024000001"), IsEmpty());
}

TEST_P(SurveySaveTest, SessionWithoutOperatorSavesNothing) {
    const auto original = itemValues("0001", "2024000001", "I1");
    // The row's operator is empty too, so the two agree and the refusal can only come from the
    // session having no operator.
    const auto result = service().SetPesqSatisf("", { modification(original, "OT", "Ótimo", "", "") });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "A sessão não tem operador; as respostas não podem ser gravadas.");
}

TEST_P(SurveySaveTest, ClosedAndConcludedSurveysRefuseChanges) {
    // Both surveys hold three answers, with OT on I1, and give the same message for a
    // modification.
    for (const char* number : { "2024000003", "2024000004" }) {
        const auto original = itemValues("0001", number, "I1");
        auto result = service().SetPesqSatisf("ANA", { modification(original, "RU", "Ruim", "ANA", "") });
        EXPECT_FALSE(result.success());
        EXPECT_EQ(result.message, "A pesquisa do orçamento " + std::string(number) +
                                      " da filial 0001 está fechada e não pode ser alterada.");
        // "T" asks for the whole survey to be erased. The three rows and the OT on I1 must survive
        // this as well as the modification.
        auto erase = original;
        erase.eraseFlag = "T";
        result = service().SetPesqSatisf("ANA", { deletion(erase) });
        EXPECT_FALSE(result.success());
        EXPECT_EQ(recorded("0001", number).size(), 3u);
        EXPECT_EQ(recorded("0001", number)[0].answerCode, "OT");
    }
}

TEST_P(SurveySaveTest, ErasePositionedItemRemovesOnlyThatAnswer) {
    // As the screen erases: the row with the erase flag and the operator, then the row's deletion.
    auto original = itemValues("0001", "2024000005", "I2");
    // Answer and observation are sent back unchanged; only the operator stamp becomes ANA. A
    // deletion is refused unless its row bears the session's operator, so this save has to come
    // first.
    auto flagged =
        modification(original, original.answerCode, original.answerText, "ANA", original.observation);
    // "P" limits the deletion to this row, while "T" would take the whole survey. The flag in a
    // modification erases nothing by itself.
    flagged.current.eraseFlag = "P";
    ASSERT_TRUE(service().SetPesqSatisf("ANA", { flagged }).success());
    // The row goes out as it was just saved, so it agrees with the record and bears the session's
    // operator.
    const auto result = service().SetPesqSatisf("ANA", { deletion(flagged.current) });
    ASSERT_TRUE(result.success()) << result.message;

    const auto answers = recorded("0001", "2024000005");
    // Three answers were recorded; only I2 is gone, and the sheet shows it as unanswered again.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].indicatorKey, "I1");
    EXPECT_EQ(answers[1].indicatorKey, "I3");
    EXPECT_EQ(itemValues("0001", "2024000005", "I2").answerCode, " ");
    EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Pending);
}

TEST_P(SurveySaveTest, EraseAllItemsRemovesEveryAnswerOfThatSurveyOnly) {
    // The row is sent as read, without a stamping save: it already passes the operator check for
    // ANA's session.
    auto original = itemValues("0001", "2024000005", "I1");
    original.eraseFlag = "T";
    const auto result = service().SetPesqSatisf("ANA", { deletion(original) });
    ASSERT_TRUE(result.success()) << result.message;
    EXPECT_THAT(recorded("0001", "2024000005"), IsEmpty());
    // Losing its last answer does not take a survey back to NotStarted.
    EXPECT_EQ(statusOf("0001", "2024000005"), SurveyStatus::Pending);
    // Two neighbours must keep their single answer: another quote of the same branch, and a quote
    // of another branch.
    EXPECT_EQ(recorded("0001", "2024000002").size(), 1u);
    EXPECT_EQ(recorded("0002", "2024000001").size(), 1u);
}

TEST_P(SurveySaveTest, EraseAllFromAnUnansweredItemStillErasesTheOthers) {
    // I3 has no answer of its own. The flag, not the row's content, sets the scope, so I1's answer
    // must go too.
    const auto original = itemValues("0001", "2024000002", "I3");
    // As read, the row has an empty operator. This change stamps it with ANA, without which the
    // deletion below would be refused, as the next test shows.
    auto flagged = modification(original, " ", "", "ANA", "");
    flagged.current.eraseFlag = "T";
    ASSERT_TRUE(service().SetPesqSatisf("ANA", { flagged }).success());
    const auto result = service().SetPesqSatisf("ANA", { deletion(flagged.current) });
    ASSERT_TRUE(result.success()) << result.message;
    EXPECT_THAT(recorded("0001", "2024000002"), IsEmpty());
}

TEST_P(SurveySaveTest, EraseOfARowNeverStampedByTheSessionIsRefused) {
    // An unanswered row has no operator, so deleting it straight from the sheet fails the same
    // check as a row stamped by someone else.
    auto original = itemValues("0001", "2024000002", "I3");
    original.eraseFlag = "T";
    const auto result = service().SetPesqSatisf("ANA", { deletion(original) });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message,
              "A resposta do indicador I3 está marcada com o operador \"\", diferente do operador da "
              "sessão \"ANA\".");
    EXPECT_EQ(recorded("0001", "2024000002").size(), 1u);
}

TEST_P(SurveySaveTest, EraseOfAnAnswerChangedMeanwhileIsRefused) {
    // The record says BO while this row claims OT. The flag is valid, so what refuses the deletion
    // is the comparison with the record.
    auto original = itemValues("0001", "2024000002", "I1");
    original.eraseFlag = "P";
    original.answerCode = "OT";
    original.answerText = "Ótimo";
    const auto result = service().SetPesqSatisf("ANA", { deletion(original) });
    EXPECT_FALSE(result.success());
    EXPECT_THAT(result.message, HasSubstr("alterada por outro usuário"));
    EXPECT_EQ(recorded("0001", "2024000002").size(), 1u);
}

TEST_P(SurveySaveTest, DeletionWithoutEraseFlagIsRefusedAndChangesNothing) {
    // An empty flag and a blank one both mean that nothing was chosen. Neither may fall back to
    // erasing one item or all of them.
    for (const char* flag : { "", " " }) {
        auto original = itemValues("0001", "2024000005", "I1");
        original.eraseFlag = flag;
        const auto result = service().SetPesqSatisf("ANA", { deletion(original) });
        EXPECT_FALSE(result.success());
        EXPECT_EQ(result.message, "A exclusão da resposta do indicador I1 não informa o que apagar (item "
                                  "posicionado ou todos itens); nada foi apagado.");
        EXPECT_EQ(recorded("0001", "2024000005").size(), 3u);
    }
    // A flag that is present but unknown gets a different message, which quotes the value.
    auto unknown = itemValues("0001", "2024000005", "I1");
    unknown.eraseFlag = "X";
    const auto result = service().SetPesqSatisf("ANA", { deletion(unknown) });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "Opção de exclusão inválida: \"X\".");
}

TEST_P(SurveySaveTest, DeletionWithoutEraseFlagSentWithAnAnswerRefusesBoth) {
    // The delta spans two surveys: a valid answer for 2024000002, then a deletion without a flag
    // for 2024000005. The refusal of the second must also keep the first from being stored.
    const auto answered = itemValues("0001", "2024000002", "I3");
    const auto unflagged = itemValues("0001", "2024000005", "I1");
    const auto result = service().SetPesqSatisf(
        "ANA", { modification(answered, "5", "Cinco", "ANA", ""), deletion(unflagged) });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(itemValues("0001", "2024000002", "I3").answerCode, " ");
    EXPECT_EQ(recorded("0001", "2024000005").size(), 3u);
}

TEST_P(SurveySaveTest, InsertionIsRefused) {
    // The row is an existing indicator of an existing quote, so the kind of change is the only
    // ground for refusal.
    SurveyChange insertion { Kind::Insertion, {}, itemValues("0001", "2024000001", "I1") };
    const auto result = service().SetPesqSatisf("ANA", { insertion });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "Não é permitido incluir indicadores na pesquisa.");
}

TEST_P(SurveySaveTest, ModificationMayNotMoveTheAnswerToAnotherQuoteOrIndicator) {
    const auto original = itemValues("0001", "2024000001", "I1");
    // OT is allowed for I1, so only the quote number, now different from the original's, can cause
    // the refusal.
    auto change = modification(original, "OT", "Ótimo", "ANA", "");
    change.current.quoteNumber = "2024000002";
    auto result = service().SetPesqSatisf("ANA", { change });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "Não é permitido trocar o orçamento ou o indicador de uma resposta.");
    // SI is an allowed answer of I2, the indicator the row is moved to. The refusal therefore
    // cannot come from the check of allowed answers.
    change = modification(original, "SI", "Sim", "ANA", "");
    change.current.indicatorKey = "I2";
    EXPECT_FALSE(service().SetPesqSatisf("ANA", { change }).success());
    EXPECT_THAT(recorded("0001", "2024000001"), IsEmpty());
    // The target quote keeps just its own answer; nothing was moved into it.
    EXPECT_THAT(recorded("0001", "2024000002").size(), 1u);
}

TEST_P(SurveySaveTest, UnknownQuoteOrIndicatorIsRefused) {
    // Written out by hand because the sheet of an unknown quote has no rows to read. The single
    // space marks the item as unanswered.
    SurveyItemValues unknownQuote { "0001", "2099000001", "I1", " ", "", "", "", "" };
    auto result = service().SetPesqSatisf("ANA", { modification(unknownQuote, "OT", "Ótimo", "ANA", "") });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "O orçamento 2099000001 da filial 0001 não foi encontrado.");

    // The quote exists this time, so the check gets as far as the indicator.
    SurveyItemValues unknownIndicator { "0001", "2024000001", "I9", " ", "", "", "", "" };
    result = service().SetPesqSatisf("ANA", { modification(unknownIndicator, "OT", "Ótimo", "ANA", "") });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "O indicador I9 não existe.");
}

TEST_P(SurveySaveTest, TextsLongerThanTheirFieldsAreRefusedAlike) {
    const auto original = itemValues("0001", "2024000001", "I1");
    // 201 characters, of which many take two bytes: the limit counts characters.
    std::string observation;
    // Gives 201 characters in 402 bytes of UTF-8.
    for (int i = 0; i < 201; ++i)
        observation += "é";
    auto result =
        service().SetPesqSatisf("ANA", { modification(original, "OT", "Ótimo", "ANA", observation) });
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "O campo observação aceita no máximo 200 caracteres.");

    // Drops the two bytes of the last "é", leaving 200 characters in 400 bytes. That this is
    // accepted shows the limit is inclusive and does not count bytes.
    observation.resize(observation.size() - 2);
    result = service().SetPesqSatisf("ANA", { modification(original, "OT", "Ótimo", "ANA", observation) });
    ASSERT_TRUE(result.success()) << result.message;
    EXPECT_EQ(recorded("0001", "2024000001")[0].observation, observation);
}

TEST_P(SurveySaveTest, TextThatIsNotUtf8IsRefused) {
    const auto original = itemValues("0001", "2024000001", "I1");
    // The first text ends in a lone 0xE9 byte, which is "é" in Latin-1 but an unfinished sequence
    // in UTF-8. The second contains a NUL, which is refused too; its length is passed explicitly
    // because the constructor would otherwise stop at the NUL and keep only "a".
    for (const std::string& observation : { std::string("caf\xe9"), std::string("a\0b", 3) }) {
        const auto result =
            service().SetPesqSatisf("ANA", { modification(original, "OT", "Ótimo", "ANA", observation) });
        EXPECT_FALSE(result.success());
        EXPECT_EQ(result.message, "O campo observação contém caracteres inválidos.");
    }
    EXPECT_THAT(recorded("0001", "2024000001"), IsEmpty());
}

// A TEST_P runs only through an instantiation, so without this line none of the tests above would
// execute.
PQV_INSTANTIATE_FOR_EVERY_STORE(SurveySaveTest);

} // namespace
} // namespace pqv::appserver::testing
