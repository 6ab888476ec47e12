// Closing a survey, cancelling its closing, and erasing the answer of one indicator or of all of them.
#include "survey/tests/SurveySheetFixture.h"

#include "rpc/ConnectionError.h"
#include "rpc/MethodResult.h"
#include "toolkit/data/UpdateStatus.h"
#include "toolkit/ui/Key.h"

#include <gmock/gmock.h>

using namespace pqv;
using namespace pqv::survey::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Gives every indicator an answer, so the survey passes the check made before closing. Tests that
// need an unanswered indicator use threeItems() instead, whose first row has none.
std::vector<Row> answeredItems() {
    return { item("1001", "Pontualidade", "OT", "Ótimo", "ANA"), item("1002", "Cardápio", "BO", "Bom", "ANA"),
             item("1003", "Atendimento", "RU", "Ruim", "ANA") };
}

// Closes and reopens a survey and erases answers, checking the order of the requests and what the
// screen holds after each outcome. Closing checks completeness, sends the new status, shows
// success and reads the list again. Erasing asks for its scope, sends the flagged row, sends its
// deletion and reads the survey again. A failure on the way stops the remaining steps, so the
// tests compare the whole list of methods called.
class SurveyClosing : public SurveySheetScreen {
protected:
    std::vector<std::string> informationShown() const {
        std::vector<std::string> texts;
        // Errors and questions are recorded in the same list, so the messages are filtered by kind
        // to leave the success notices.
        for (const ui::RecordedMessage& message : backend.messages())
            if (message.kind == ui::MessageKind::Information)
                texts.push_back(message.text);
        return texts;
    }
    // The user stands on the row and erases with the button of this caption.
    void erase(int row, const std::string& choice) {
        user.selectCell(form->dbgPesquisa, row, answerColumn());
        // Moving to another row can itself request that indicator's answers, so the calls are
        // cleared after the selection and before the erase.
        recorder->clearCalls();
        // The click asks the question at once, so the reply has to be waiting. It is given as the
        // button's caption, with the ampersand.
        backend.queueAnswer(choice);
        user.click(form->sbtApagarAval);
    }
};

} // namespace

TEST_F(SurveyClosing, ClosingACompleteSurveyTellsTheServerShowsSuccessAndReadsTheListAgain) {
    openWith({ quote("2024000001", "1") }, answeredItems(), fourAnswers());
    showSurveyPage();
    ASSERT_TRUE(form->sbtFecharPesq.enabled());
    user.click(form->sbtFecharPesq);

    EXPECT_THAT(errorsShown(), IsEmpty());
    ASSERT_GE(recorder->calls().size(), 3u);
    // The first argument is the new status, "2" for closed; the branch and the number of the quote
    // follow.
    EXPECT_EQ(recorder->calls()[0],
              (server::RecordedCall { "SetFecharPesq", { "2", "0001", "2024000001", "01" } }));
    EXPECT_EQ(recorder->calls()[1].method, "GetOrca");
    EXPECT_EQ(recorder->calls()[2].method, "GetPesqSatisf");
    EXPECT_THAT(informationShown(), ElementsAre("Fechamento realizado com sucesso."));
    // The list read again shows what the server answers, here the quote still pending.
    EXPECT_EQ(quoteStatus(), "1");
    EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPesquisa);
}

TEST_F(SurveyClosing, ClosingWritesTheClosedStatusBeforeTheListIsReadAgain) {
    openWith({ quote("2024000001", "1") }, answeredItems(), fourAnswers());
    showSurveyPage();
    // Only the re-read fails, after the server has accepted the closing. The user must see both
    // the success and the error, since the closing itself stands.
    recorder->answerFailureNext("GetOrca", "Servidor ocupado.");
    user.click(form->sbtFecharPesq);
    EXPECT_THAT(informationShown(), ElementsAre("Fechamento realizado com sucesso."));
    EXPECT_THAT(errorsShown(), ElementsAre("Servidor ocupado."));
    EXPECT_EQ(methodsCalled(), (std::vector<std::string> { "SetFecharPesq", "GetOrca" }));
}

TEST_F(SurveyClosing, ASurveyWithAnIndicatorWithoutAnswerIsNotClosed) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    // Row 1 has an answer and row 0 does not. The check has to find the gap away from the current
    // row and still leave the user on record 2.
    user.selectCell(form->dbgPesquisa, 1, answerColumn());
    recorder->clearCalls();
    user.click(form->sbtFecharPesq);
    EXPECT_THAT(errorsShown(),
                ElementsAre("Existe indicador sem resposta cadastrada. Pesquisa não pode ser fechada."));
    // The refusal comes from the screen's own check, before any request is made.
    EXPECT_THAT(recorder->calls(), IsEmpty());
    EXPECT_EQ(form->cdsPesqSatisf.recNo(), 2);
    EXPECT_EQ(quoteStatus(), "1");
}

TEST_F(SurveyClosing, AnEmptySurveyPassesTheCompletenessCheck) {
    openWith({ quote("2024000001", "1") }, {}, fourAnswers());
    // Calls the check alone: it looks for an indicator without an answer, and a sheet without rows
    // has none.
    run([this] { form->Vd_CodAvaliacao(); });
    EXPECT_THAT(errorsShown(), IsEmpty());
}

TEST_F(SurveyClosing, AClosingTheServerRefusesChangesNothing) {
    openWith({ quote("2024000001", "1") }, answeredItems(), fourAnswers());
    showSurveyPage();
    // The items are all answered, so the screen's own check passes and the refusal comes from the
    // server. Its text equals that of the local check; the recorded SetFecharPesq is what tells
    // the two apart.
    recorder->answerFailureNext("SetFecharPesq", "Existe indicador sem resposta cadastrada. Pesquisa não "
                                                 "pode ser fechada.");
    user.click(form->sbtFecharPesq);
    EXPECT_THAT(errorsShown(),
                ElementsAre("Existe indicador sem resposta cadastrada. Pesquisa não pode ser fechada."));
    EXPECT_THAT(informationShown(), IsEmpty());
    // A refused closing must not lead to a re-read, so the list on the screen stays as it was.
    EXPECT_EQ(methodsCalled(), std::vector<std::string> { "SetFecharPesq" });
    EXPECT_EQ(quoteStatus(), "1");
}

TEST_F(SurveyClosing, ReopeningSendsStatusOneWithoutTheCompletenessCheck) {
    // The sheet has an indicator without an answer, which would stop a closing, so success here
    // shows that reopening skips that check.
    openWith({ quote("2024000001", "2") }, threeItems(), fourAnswers());
    showSurveyPage();
    ASSERT_TRUE(form->sbtCanFechaPesq.enabled());
    EXPECT_FALSE(form->sbtFecharPesq.enabled());
    user.chooseMenu(form->mnuCanFechaPesq);
    EXPECT_THAT(errorsShown(), IsEmpty());
    // The request is the one used for closing, with status "1" in place of "2".
    EXPECT_EQ(recorder->calls().at(0),
              (server::RecordedCall { "SetFecharPesq", { "1", "0001", "2024000001", "01" } }));
    EXPECT_THAT(informationShown(), ElementsAre("Cancelamento realizado com sucesso."));
}

TEST_F(SurveyClosing, EraseAsksWithItsOwnButtons) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    // The reply picks none of the buttons, as this test looks at the question and not at an erase.
    backend.queueAnswerIndex(-1);
    user.click(form->sbtApagarAval);
    ASSERT_EQ(backend.messages().size(), 1u);
    const ui::RecordedMessage& question = backend.messages().front();
    EXPECT_EQ(question.kind, ui::MessageKind::Confirmation);
    EXPECT_EQ(question.text, "Deseja apagar a avaliação?");
    EXPECT_THAT(question.buttons, ElementsAre("&Item posicionado", "&Todos itens", "&Cancelar"));
}

// The positioned item and all items take the same steps: the row with its erase flag and the
// operator's code, then its deletion, then the survey read again; only the flag differs.
TEST_F(SurveyClosing, EraseSendsTheFlaggedRowThenItsDeletionThenReadsTheSurveyAgain) {
    for (const char* choice : { "&Item posicionado", "&Todos itens" }) {
        SCOPED_TRACE(choice);
        const std::string flag = choice[1] == 'I' ? "P" : "T";
        openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
        showSurveyPage();
        erase(1, choice);

        EXPECT_THAT(errorsShown(), IsEmpty());
        const auto& calls = recorder->calls();
        std::vector<std::string> methods = methodsCalled();
        ASSERT_GE(methods.size(), 3u);
        EXPECT_EQ(methods[0], "SetPesqSatisf");
        const auto sends = recorder->callsOf("SetPesqSatisf");
        ASSERT_EQ(sends.size(), 2u);
        const data::Packet flagged = sentDelta(sends[0]);
        ASSERT_EQ(flagged.rowCount(), 2u);
        // Row 0 is the record before the erase, still with the earlier operator "ANA"; row 1 holds
        // the changed fields alone.
        EXPECT_EQ(flagged.status(0), data::UpdateStatus::Unmodified);
        EXPECT_EQ(valueText(flagged, 0, "CDINSPECAO"), "1002");
        EXPECT_EQ(valueText(flagged, 0, "CDOPERADOR"), "ANA");
        EXPECT_EQ(flagged.status(1), data::UpdateStatus::Modified);
        EXPECT_EQ(valueText(flagged, 1, "DELETAR"), flag);
        EXPECT_EQ(valueText(flagged, 1, "CDOPERADOR"), s_server->operatorCode());
        // The answer's code is not among the changes: the flag asks for the erase, and the row
        // does not blank the answer itself.
        EXPECT_EQ(valueText(flagged, 1, "CDRESPINSPEC"), "<unassigned>");
        const data::Packet deletion = sentDelta(sends[1]);
        // A deletion travels as one row. It carries the flag and the operator's code because the
        // first send was accepted and its values became the stored ones.
        ASSERT_EQ(deletion.rowCount(), 1u);
        EXPECT_EQ(deletion.status(0), data::UpdateStatus::Deleted);
        EXPECT_EQ(valueText(deletion, 0, "CDINSPECAO"), "1002");
        EXPECT_EQ(valueText(deletion, 0, "DELETAR"), flag);
        EXPECT_EQ(valueText(deletion, 0, "CDOPERADOR"), s_server->operatorCode());
        // The survey comes again from the server, after both sends.
        const auto reload = std::find_if(calls.begin(), calls.end(), [](const server::RecordedCall& c) {
            return c.method == "GetPesqSatisf";
        });
        ASSERT_NE(reload, calls.end());
        EXPECT_EQ(reload->arguments, (rpc::VariantArray { "0001", "2024000001" }));
        // Position 2 or later leaves room for the two sends before the reload.
        EXPECT_GT(reload - calls.begin(), 1);
        EXPECT_EQ(module::surveyUnit().stIdMens, flag);
        // The row deleted on the screen is back because the reload brought the three rows again,
        // and none of them counts as a change.
        EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
        EXPECT_EQ(form->cdsPesqSatisf.changeCount(), 0);
        EXPECT_EQ(quoteStatus(), "1");
        // Each pass opens its own screen, so this one is closed and its pending release carried
        // out first.
        form->close();
        application.processReleases();
    }
}

TEST_F(SurveyClosing, ErasingThePositionedItemWithoutAnAnswerDoesNothing) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    erase(0, "&Item posicionado");
    EXPECT_THAT(recorder->calls(), IsEmpty());
    EXPECT_THAT(errorsShown(), IsEmpty());
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
    // The choice is recorded even though nothing was erased, because the missing answer is noticed
    // after the question.
    EXPECT_EQ(module::surveyUnit().stIdMens, "P");

    // All items from that same row do erase.
    erase(0, "&Todos itens");
    // The flagged row and its deletion. The missing answer of the current row stops an erase of
    // that item, not one of all items.
    EXPECT_EQ(recorder->callsOf("SetPesqSatisf").size(), 2u);
}

TEST_F(SurveyClosing, ACancelledEraseChangesNothingAndForgetsTheEarlierChoice) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    erase(1, "&Todos itens");
    // The first erase must leave "T" behind, or the empty value after the cancel would prove
    // nothing.
    ASSERT_EQ(module::surveyUnit().stIdMens, "T");
    erase(1, "&Cancelar");
    EXPECT_THAT(recorder->calls(), IsEmpty());
    EXPECT_EQ(module::surveyUnit().stIdMens, "");
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
}

// A failed send stops the erase where it failed; the rows on the screen are those the server holds.
TEST_F(SurveyClosing, AFailedSendOfTheEraseFlagDeletesNothing) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    // The fault hits the first of the two sends, the one with the flag, so the deletion must not
    // follow.
    recorder->raiseNext("SetPesqSatisf", std::make_exception_ptr(rpc::ConnectionError(
                                             rpc::ConnectionError::Reason::TimedOut,
                                             "Servidor 127.0.0.1:1: tempo de espera esgotado (30 s).")));
    erase(1, "&Item posicionado");
    EXPECT_THAT(errorsShown(), ElementsAre("Servidor 127.0.0.1:1: tempo de espera esgotado (30 s)."));
    EXPECT_EQ(methodsCalled(), std::vector<std::string> { "SetPesqSatisf" });
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
    // The flag and the operator's code were already written to the row when the send failed. Both
    // have to be undone, or the next post would send the erase flag to the server.
    EXPECT_EQ(form->cdsPesqSatisf.changeCount(), 0);
    EXPECT_EQ(cell(1, "NMRESPINSPEC"), "Bom");
    EXPECT_EQ(sheetValue("DELETAR"), " ");
    EXPECT_EQ(sheetValue("CDOPERADOR"), "ANA");
}

TEST_F(SurveyClosing, AFailedSendOfTheDeletionBringsTheRowBackAndThePickListFollowsTheGrid) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    // Replies are taken in the order queued: the flagged row is accepted and the deletion that
    // follows is refused.
    recorder->answerNext("SetPesqSatisf", rpc::MethodResult::success());
    recorder->answerFailureNext("SetPesqSatisf", "A pesquisa do orçamento 2024000001 da filial 0001 está "
                                                 "fechada e não pode ser alterada.");
    erase(1, "&Todos itens");
    EXPECT_THAT(errorsShown(), ElementsAre("A pesquisa do orçamento 2024000001 da filial 0001 está fechada e "
                                           "não pode ser alterada."));
    // The grid came back on the row after the erased one: the answers of its indicator are asked.
    EXPECT_EQ(methodsCalled(),
              (std::vector<std::string> { "SetPesqSatisf", "SetPesqSatisf", "GetResposta" }));
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
    EXPECT_EQ(form->cdsPesqSatisf.changeCount(), 0);
    // The refused deletion is undone on the screen, so the row and its answer are visible again.
    EXPECT_EQ(cell(1, "NMRESPINSPEC"), "Bom");
    const std::vector<server::RecordedCall> asked = recorder->callsOf("GetResposta");
    ASSERT_EQ(asked.size(), 1u);
    // The answers must be asked for the indicator the dataset stands on now, or the pick list
    // would offer those of another row.
    EXPECT_EQ(asked.back().arguments.at(0).toText(), sheetValue("CDINSPECAO"));
    // Grid rows count from 0 and records from 1, so grid row 2 has to match record 3. If they
    // differed, the user would edit another record than the one highlighted.
    EXPECT_EQ(form->dbgPesquisa.currentRow() + 1, form->cdsPesqSatisf.recNo());
}
