// Saving answers: every post of a sheet row is sent at once with the exact change set; a send that fails
// in any way undoes every unsent change of the sheet and shows the error once.
#include "survey/tests/SurveySheetFixture.h"

#include "rpc/ConnectionError.h"
#include "toolkit/data/UpdateStatus.h"
#include "toolkit/ui/Key.h"

#include <gmock/gmock.h>

using namespace pqv;
using namespace pqv::survey::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each test starts on the survey page of quote 2024000001, which has status "1", three indicators
// and four allowed answers. The first row is unanswered and the second already holds "Bom", so a
// test can tell the row it changed from one that must stay as it was.
class AnswerSaving : public SurveySheetScreen {
protected:
    void SetUp() override {
        openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
        showSurveyPage();
    }

    // The user chooses an answer for the first row and leaves the row.
    void answerFirstRowAndMoveOn(const std::string& answer) {
        // Picking an answer just leaves the row in edit. The Down key moves off the row, which
        // posts it, and the post is what sends it.
        user.selectCell(form->dbgPesquisa, 0, answerColumn());
        user.choosePickItem(form->dbgPesquisa, answer);
        user.pressKey(ui::Key::Down);
    }
};

} // namespace

// Follows one answer from the pick list to the change set that reaches the server, then checks
// that the sheet has taken the change in.
TEST_F(AnswerSaving, LeavingTheRowSendsTheChosenAnswerWithItsCodeAndTheOperator) {
    answerFirstRowAndMoveOn("Ótimo");

    EXPECT_THAT(errorsShown(), IsEmpty());
    const auto sends = recorder->callsOf("SetPesqSatisf");
    ASSERT_EQ(sends.size(), 1u);
    const data::Packet delta = sentDelta(sends[0]);
    // One modified row travels as two: row 0 holds the values before the edit, marked Unmodified,
    // and row 1 the new ones, marked Modified.
    ASSERT_EQ(delta.rowCount(), 2u);
    EXPECT_EQ(delta.status(0), data::UpdateStatus::Unmodified);
    EXPECT_EQ(valueText(delta, 0, "CDINSPECAO"), "1001");
    // An unanswered indicator has a single blank as its code, not an empty text, while its answer
    // text is empty.
    EXPECT_EQ(valueText(delta, 0, "CDRESPINSPEC"), " ");
    EXPECT_EQ(valueText(delta, 0, "NMRESPINSPEC"), "");
    EXPECT_EQ(delta.status(1), data::UpdateStatus::Modified);
    EXPECT_EQ(valueText(delta, 1, "CDRESPINSPEC"), "OT");
    EXPECT_EQ(valueText(delta, 1, "NMRESPINSPEC"), "Ótimo");
    EXPECT_EQ(valueText(delta, 1, "CDOPERADOR"), s_server->operatorCode());
    // Fields the edit did not touch are left unassigned in the second row, which keeps "not
    // changed" apart from "changed to empty".
    EXPECT_EQ(valueText(delta, 1, "NMINSPECAO"), "<unassigned>");
    EXPECT_EQ(valueText(delta, 1, "DELETAR"), "<unassigned>");
    // Merged: the next change set holds the next change only.
    EXPECT_EQ(form->cdsPesqSatisf.changeCount(), 0);
    EXPECT_EQ(form->cdsPesqSatisf.recNo(), 2);
    EXPECT_EQ(backend.busyAnimationShows(), 1);
    EXPECT_FALSE(backend.busyAnimation());
}

// The text is matched without regard to case: "RUIM" finds the allowed answer "Ruim", and the row
// takes that spelling together with its code "RU". Sheet and change set must agree on both.
TEST_F(AnswerSaving, AnswerTextIsSavedInTheAllowedAnswersExactForm) {
    run([this] {
        form->cdsPesqSatisf.edit();
        form->cdsPesqSatisf.fieldByName("NMRESPINSPEC").setAsString("RUIM");
        form->cdsPesqSatisf.post();
    });
    EXPECT_EQ(sheetValue("CDRESPINSPEC"), "RU");
    EXPECT_EQ(sheetValue("NMRESPINSPEC"), "Ruim");
    const data::Packet delta = sentDelta(recorder->callsOf("SetPesqSatisf").at(0));
    EXPECT_EQ(valueText(delta, 1, "CDRESPINSPEC"), "RU");
    EXPECT_EQ(valueText(delta, 1, "NMRESPINSPEC"), "Ruim");
}

// "Péssimo" is not among the four allowed answers. The text is kept as typed, the code stays the
// blank it was, and the row is still sent once.
TEST_F(AnswerSaving, AnswerTextNotAmongTheAllowedOnesKeepsTheRowsCode) {
    run([this] {
        form->cdsPesqSatisf.edit();
        form->cdsPesqSatisf.fieldByName("NMRESPINSPEC").setAsString("Péssimo");
        form->cdsPesqSatisf.post();
    });
    EXPECT_EQ(sheetValue("CDRESPINSPEC"), " ");
    EXPECT_EQ(sheetValue("NMRESPINSPEC"), "Péssimo");
    EXPECT_EQ(recorder->callsOf("SetPesqSatisf").size(), 1u);
}

// A changed observation is enough to send the row, and the operator is recorded with it just as
// for an answer.
TEST_F(AnswerSaving, AnObservationIsSentWhenTheRowIsLeft) {
    user.type(form->dreObservacao, "Chegou cedo");
    // The key goes to the grid, not to the memo where the text was typed, because it is the grid
    // that leaves the row.
    user.pressKey(form->dbgPesquisa, ui::Key::Down);
    const data::Packet delta = sentDelta(recorder->callsOf("SetPesqSatisf").at(0));
    EXPECT_EQ(valueText(delta, 1, "TXRESPINSAUD"), "Chegou cedo");
    EXPECT_EQ(valueText(delta, 1, "CDOPERADOR"), s_server->operatorCode());
}

// A character the code page lacks, typed into the observation or the answer, is refused in the user's
// words, naming the field as the screen calls it; nothing is sent.
TEST_F(AnswerSaving, ATypedCharacterOutsideTheCodePageIsRefusedNamingTheFieldAsTheUserKnowsIt) {
    // Visible characters are quoted as they are in the message. The zero-width space would show as
    // nothing, so the message gives its code, U+200B.
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {
             Case { "TXRESPINSAUD", "Chegou ✓",
                    "A observação contém o caractere ✓, que não pode ser gravado." },
             Case { "TXRESPINSAUD", "Ótimo 😀",
                    "A observação contém o caractere 😀, que não pode ser gravado." },
             Case { "TXRESPINSAUD", "sem\u200Bespaço",
                    "A observação contém o caractere U+200B, que não pode ser gravado." },
             Case { "NMRESPINSPEC", "Bom ✓", "A avaliação contém o caractere ✓, que não pode ser gravado." },
         }) {
        backend.clearMessages();
        recorder->clearCalls();
        // The observation goes through the memo as a user would type it. The pick list offers no
        // text with such a character, so the answer is set on the field directly.
        if (std::string_view(c.field) == "TXRESPINSAUD") {
            user.type(form->dreObservacao, c.typed);
            user.pressKey(form->dbgPesquisa, ui::Key::Down);
        } else {
            run([&] {
                form->cdsPesqSatisf.edit();
                // No post follows, so the refusal has to come as soon as the text is set.
                form->cdsPesqSatisf.fieldByName(c.field).setAsString(c.typed);
            });
        }
        ASSERT_FALSE(backend.messages().empty()) << c.typed;
        EXPECT_EQ(backend.messages().back().kind, ui::MessageKind::Error) << c.typed;
        EXPECT_EQ(backend.messages().back().caption, "Erro") << c.typed;
        EXPECT_EQ(backend.messages().back().text, c.shown) << c.typed;
        EXPECT_NE(sheetValue(c.field), c.typed);
        // Closes whatever edit the refusal left open, so that the next case starts from an
        // unedited row. It runs before the last check because cancelling must not send anything
        // either.
        run([this] { form->cdsPesqSatisf.cancel(); });
        EXPECT_TRUE(recorder->callsOf("SetPesqSatisf").empty()) << c.typed;
    }
}

// A send fails the same way for the user whatever failed: the answer chosen is undone, the row stays
// where it was, and the error is shown once.
TEST_F(AnswerSaving, AFailedSendUndoesTheChangeAndShowsTheErrorOnce) {
    struct Case {
        const char* what;
        // Arms the recording server for the next SetPesqSatisf call: a refusal is an answer from
        // the server, while the other two cases raise a connection error in place of an answer.
        std::function<void(server::RecordingSurveyServer&)> fail;
        const char* shown;
    };
    const Case cases[] = {
        { "refusal",
          [](server::RecordingSurveyServer& r) {
              r.answerFailureNext("SetPesqSatisf", "A pesquisa do orçamento 2024000001 da filial 0001 está "
                                                   "fechada e não pode ser alterada.");
          },
          "A pesquisa do orçamento 2024000001 da filial 0001 está fechada e não pode ser alterada." },
        { "lost connection",
          [](server::RecordingSurveyServer& r) {
              r.raiseNext("SetPesqSatisf", std::make_exception_ptr(rpc::ConnectionError(
                                               rpc::ConnectionError::Reason::Lost,
                                               "Conexão com o servidor 127.0.0.1:1 perdida.")));
          },
          "Conexão com o servidor 127.0.0.1:1 perdida." },
        { "timeout",
          [](server::RecordingSurveyServer& r) {
              r.raiseNext("SetPesqSatisf", std::make_exception_ptr(rpc::ConnectionError(
                                               rpc::ConnectionError::Reason::TimedOut,
                                               "Servidor 127.0.0.1:1: tempo de espera esgotado (30 s).")));
          },
          "Servidor 127.0.0.1:1: tempo de espera esgotado (30 s)." },
    };
    for (const Case& failure : cases) {
        SCOPED_TRACE(failure.what);
        backend.clearMessages();
        recorder->clearCalls();
        failure.fail(*recorder);
        answerFirstRowAndMoveOn("Ótimo");

        EXPECT_THAT(errorsShown(), ElementsAre(failure.shown));
        EXPECT_EQ(recorder->callsOf("SetPesqSatisf").size(), 1u);
        // The undo is complete when the sheet is out of edit, has no unsent change and still
        // stands on row 1. A change left behind would travel along with the next send.
        EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
        EXPECT_EQ(form->cdsPesqSatisf.changeCount(), 0);
        EXPECT_EQ(form->cdsPesqSatisf.recNo(), 1);
        EXPECT_EQ(cell(0, "NMRESPINSPEC"), "");
        EXPECT_EQ(sheetValue("CDRESPINSPEC"), " ");
        // The second row's saved answer must survive, as the undo covers unsent changes alone.
        EXPECT_EQ(cell(1, "NMRESPINSPEC"), "Bom");
        EXPECT_FALSE(backend.busyAnimation());
    }
    // The screen goes on: the same answer is sent again and kept.
    backend.clearMessages();
    // No failure is armed now, so this also shows that three failed sends in a row leave nothing
    // behind that blocks a good one.
    answerFirstRowAndMoveOn("Ótimo");
    EXPECT_THAT(errorsShown(), IsEmpty());
    EXPECT_EQ(cell(0, "NMRESPINSPEC"), "Ótimo");
}

// The answer and the observation are one edit of one row, so a refused send takes both back. The
// memo's own text is checked too, since it must follow the field and not keep what was typed.
TEST_F(AnswerSaving, AFailedSendUndoesTheObservationTypedWithTheAnswer) {
    user.selectCell(form->dbgPesquisa, 0, answerColumn());
    user.choosePickItem(form->dbgPesquisa, "Ruim");
    user.type(form->dreObservacao, "Frio");
    recorder->answerFailureNext("SetPesqSatisf", "Recusado.");
    user.pressKey(form->dbgPesquisa, ui::Key::Down);
    EXPECT_THAT(errorsShown(), ElementsAre("Recusado."));
    EXPECT_EQ(sheetValue("TXRESPINSAUD"), "");
    EXPECT_EQ(sheetValue("NMRESPINSPEC"), "");
    EXPECT_EQ(form->dreObservacao.text(), "");
}

// Covers both ways a pending answer is saved before a reload: the direct call and the page change
// that runs it.
TEST_F(AnswerSaving, APendingEditIsPostedAndSentBeforeTheSheetIsReloaded) {
    user.selectCell(form->dbgPesquisa, 0, answerColumn());
    user.choosePickItem(form->dbgPesquisa, "Bom");
    ASSERT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Edit);
    run([this] { form->postPendingSheetEdit(); });
    EXPECT_EQ(methodsCalled(), (std::vector<std::string> { "SetPesqSatisf" }));
    EXPECT_EQ(valueText(sentDelta(recorder->calls().at(0)), 1, "NMRESPINSPEC"), "Bom");
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);

    // The page change reloads the sheet: it posts first too (the quote tab is off while editing, but
    // the page change also runs from code).
    recorder->clearCalls();
    user.selectCell(form->dbgPesquisa, 2, answerColumn());
    // Standing on another row can fetch that indicator's allowed answers. Those calls are dropped
    // so that the first one recorded below belongs to the page change.
    recorder->clearCalls();
    user.choosePickItem(form->dbgPesquisa, "Regular");
    run([this] { form->pgcPadraoChange(form->pgcPadrao); });
    ASSERT_FALSE(recorder->calls().empty());
    // The position matters here: the answer must go out before the calls that reload the sheet, or
    // the reload would overwrite it.
    EXPECT_EQ(recorder->calls().front().method, "SetPesqSatisf");
    EXPECT_EQ(valueText(sentDelta(recorder->calls().front()), 1, "NMRESPINSPEC"), "Regular");
}

// The row is in edit but no field was changed, so there is nothing to save and the edit is
// cancelled without a call to the server.
TEST_F(AnswerSaving, AnUntouchedEditIsCancelledNotSent) {
    run([this] {
        form->cdsPesqSatisf.edit();
        form->postPendingSheetEdit();
    });
    EXPECT_THAT(recorder->callsOf("SetPesqSatisf"), IsEmpty());
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
}

// Ctrl+Delete in the grid must neither ask for confirmation nor remove the row, and the pending
// answer stays unsent.
TEST_F(AnswerSaving, TheGridsOwnDeleteIsNotOfferedWhileEditing) {
    user.selectCell(form->dbgPesquisa, 1, answerColumn());
    user.choosePickItem(form->dbgPesquisa, "Ruim");
    user.pressKey(ui::Key::Delete, ui::ShiftState { ui::Modifier::Ctrl });
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
    EXPECT_THAT(recorder->callsOf("SetPesqSatisf"), IsEmpty());

    // A deletion from code outside the erase command deletes nothing and leaves nothing pending: the
    // answer being edited is saved first, as any move would save it.
    run([this] { form->cdsPesqSatisf.deleteRecord(); });
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
    EXPECT_EQ(form->cdsPesqSatisf.changeCount(), 0);
    EXPECT_TRUE(backend.messages().empty());
    const auto sends = recorder->callsOf("SetPesqSatisf");
    ASSERT_EQ(sends.size(), 1u);
    const data::Packet delta = sentDelta(sends[0]);
    // The two rows are the before and after of the edit. A deletion that slipped through would add
    // to the change set or change its status.
    ASSERT_EQ(delta.rowCount(), 2u);
    EXPECT_EQ(delta.status(1), data::UpdateStatus::Modified);
    EXPECT_EQ(valueText(delta, 1, "NMRESPINSPEC"), "Ruim");
}

// Closes the window twice with an answer pending: first with a refused send, which must keep the
// window, then with a good one, which lets it go.
TEST_F(AnswerSaving, ClosingTheWindowSendsTheAnswerBeingEditedFirst) {
    user.selectCell(form->dbgPesquisa, 0, answerColumn());
    user.choosePickItem(form->dbgPesquisa, "Ruim");
    recorder->answerFailureNext("SetPesqSatisf", "Recusado.");
    user.closeForm(*form);
    // Refused: the window stays, with the sheet as the server holds it.
    EXPECT_THAT(errorsShown(), ElementsAre("Recusado."));
    // The form clears this pointer in its destructor, so finding it unchanged shows that the form
    // is still alive. The test stops here otherwise, as the steps below use the form.
    ASSERT_EQ(module::surveyUnit().frmPesqSatisf, form);
    EXPECT_EQ(cell(0, "NMRESPINSPEC"), "");

    backend.clearMessages();
    // The refused send left the grid on the same cell, so the answer can be picked again without
    // selecting it first.
    user.choosePickItem(form->dbgPesquisa, "Ruim");
    std::vector<server::RecordedCall> sends; // the recording server goes with the form
    form->windowClosed.connect([&](ui::Form&) { sends = recorder->callsOf("SetPesqSatisf"); });
    user.closeForm(*form);
    // The closed form is destroyed here. From this point neither the form nor the recorder may be
    // used, which is why the calls were copied when the window closed.
    application.processReleases();
    EXPECT_THAT(errorsShown(), IsEmpty());
    EXPECT_EQ(module::surveyUnit().frmPesqSatisf, nullptr);
    // The recorder was not cleared between the attempts: the first send is the refused one and the
    // second the one that was kept.
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(valueText(sentDelta(sends[1]), 1, "NMRESPINSPEC"), "Ruim");
}
