// The record commands of the survey screen: edit, confirm, cancel, search and re-read.
#include "survey/tests/SurveySheetFixture.h"

#include "rpc/ConnectionError.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/MenuItem.h"

#include <gmock/gmock.h>

using namespace pqv;
using namespace pqv::survey::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Works the command buttons of the survey screen over one pending quote with three indicators and
// four possible answers. Most tests go to the survey page, act as the user would, and then check
// the dataset's state, which commands are enabled and what was sent. Some call a handler directly,
// to see what it does outside its usual situation.
class RecordCommands : public SurveySheetScreen {
protected:
    void SetUp() override { openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers()); }

    // The name of the form the search dialog shows the fields of: its radio buttons name them.
    bool searchOffersField(ui::Form& dialog, const std::string& field) {
        return dialog.findComponent("rbtCampo" + field) != nullptr;
    }
};

} // namespace

TEST_F(RecordCommands, EditPutsTheRowIntoEditWithTheFocusOnTheAnswerColumn) {
    showSurveyPage();
    // Moving to the second row first shows that the edit applies to the row the user stands on,
    // not to the first one.
    user.pressKey(form->dbgPesquisa, ui::Key::Down);
    user.click(form->sbtAlterar);
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Edit);
    EXPECT_EQ(form->cdsPesqSatisf.recNo(), 2);
    EXPECT_TRUE(form->dbgPesquisa.focused());
    EXPECT_EQ(form->dbgPesquisa.selectedIndex(), answerColumn());
    // Editing: the commands that would leave the row are off.
    EXPECT_FALSE(form->sbtAlterar.enabled());
    EXPECT_FALSE(form->sbtFecharPesq.enabled());
    EXPECT_FALSE(form->tshPadrao.enabled());
    EXPECT_TRUE(form->sbtConfirmar.enabled());
}

TEST_F(RecordCommands, EditOnTheQuotePageOnlyRecomputesTheCommands) {
    // The survey page has not been shown, so the quote page is still active. The handler is called
    // directly and must leave the sheet in browse, with no request sent.
    run([this] { form->sbtAlterarClick(form->sbtAlterar); });
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
    EXPECT_THAT(recorder->calls(), IsEmpty());
}

TEST_F(RecordCommands, EditAndConfirmOnAnEmptySheetMakeNoRow) {
    serveSurvey({});
    showSurveyPage();
    ASSERT_EQ(form->cdsPesqSatisf.recordCount(), 0);
    // Both handlers are called directly on a sheet without rows. Editing must not append a row, or
    // confirming would then have something to post.
    run([this] { form->sbtAlterarClick(form->sbtAlterar); });
    run([this] { form->sbtConfirmarClick(form->sbtConfirmar); });
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
    EXPECT_EQ(form->dbgPesquisa.rowCount(), 0);
    EXPECT_THAT(recorder->calls(), IsEmpty());
    EXPECT_THAT(errorsShown(), IsEmpty());
}

TEST_F(RecordCommands, ConfirmSendsThePostedRowAndThenTheRowOnceMore) {
    showSurveyPage();
    user.selectCell(form->dbgPesquisa, 0, answerColumn());
    user.choosePickItem(form->dbgPesquisa, "Regular");
    user.click(form->sbtConfirmar);

    EXPECT_THAT(errorsShown(), IsEmpty());
    const auto sends = recorder->callsOf("SetPesqSatisf");
    ASSERT_EQ(sends.size(), 2u);
    // A modified record travels as two rows: row 0 holds the values before the change and row 1
    // the changed ones. Choosing "Regular" therefore puts its code "RE" in row 1.
    const data::Packet chosen = sentDelta(sends[0]);
    ASSERT_EQ(chosen.rowCount(), 2u);
    EXPECT_EQ(valueText(chosen, 1, "CDRESPINSPEC"), "RE");
    // The second post changes nothing but is sent all the same: the row as saved, stamped again.
    const data::Packet again = sentDelta(sends[1]);
    ASSERT_EQ(again.rowCount(), 2u);
    EXPECT_EQ(again.status(1), data::UpdateStatus::Modified);
    // The first send has been accepted by now, so the choice and the operator's code already stand
    // in the row of old values.
    EXPECT_EQ(valueText(again, 0, "CDRESPINSPEC"), "RE");
    EXPECT_EQ(valueText(again, 0, "CDOPERADOR"), s_server->operatorCode());
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
    // No change may remain pending after the two sends, or a later post would send it again.
    EXPECT_EQ(form->cdsPesqSatisf.changeCount(), 0);
}

TEST_F(RecordCommands, CancelUndoesTheChoiceAndClearsTheInsertVeto) {
    showSurveyPage();
    user.selectCell(form->dbgPesquisa, 0, answerColumn());
    user.choosePickItem(form->dbgPesquisa, "Ruim");
    // The flag is set by hand, so that finding it false afterwards shows that the cancel cleared
    // it.
    module::surveyUnit().boInsGrid = true;
    user.click(form->sbtCancelar);
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
    // The first indicator had no answer before the choice, so undoing it brings back an empty
    // text.
    EXPECT_EQ(cell(0, "NMRESPINSPEC"), "");
    EXPECT_FALSE(module::surveyUnit().boInsGrid);
    EXPECT_TRUE(form->sbtAlterar.enabled());
    EXPECT_TRUE(form->tshPadrao.enabled());
    EXPECT_THAT(recorder->callsOf("SetPesqSatisf"), IsEmpty());
}

TEST_F(RecordCommands, SearchLooksInTheQuotesOnTheQuotePageAndInTheSurveyOnTheSurveyPage) {
    bool quoteFields = false;
    // The dialog's steps must be queued before the click, because the click opens the dialog and
    // they run inside it. They end with its cancel button so that the click can return. The flag
    // starts false, so the check also fails if no dialog appeared.
    backend.queueModal([&](ui::Form& dialog) {
        quoteFields = searchOffersField(dialog, "NRORCAEVENTO") && !searchOffersField(dialog, "NMINSPECAO");
        user.click(*dynamic_cast<ui::Control*>(dialog.findComponent("btnCancelar")));
    });
    user.click(form->sbtProcurar);
    EXPECT_TRUE(quoteFields);

    showSurveyPage();
    bool surveyFields = false;
    backend.queueModal([&](ui::Form& dialog) {
        surveyFields = searchOffersField(dialog, "NMINSPECAO") && !searchOffersField(dialog, "NRORCAEVENTO");
        user.click(*dynamic_cast<ui::Control*>(dialog.findComponent("btnCancelar")));
    });
    user.click(form->sbtProcurar);
    EXPECT_TRUE(surveyFields);
}

// The user was on the survey page, so a successful re-read has to leave that page active although
// the list under it was replaced. A failed re-read goes back to the quote page.
TEST_F(RecordCommands, ReReadLoadsTheListAgainAndKeepsThePage) {
    showSurveyPage();
    user.click(form->sbtVerificar);
    EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPesquisa);
    ASSERT_FALSE(recorder->calls().empty());
    EXPECT_EQ(recorder->calls().front().method, "GetOrca");
    EXPECT_EQ(recorder->callsOf("GetPesqSatisf").size(), 1u);
    EXPECT_TRUE(form->sbtFecharPesq.enabled());
}

TEST_F(RecordCommands, AFailedReReadLeavesNothingOfTheEarlierQuoteOnScreenAndTheCommandsFollow) {
    showSurveyPage();
    // The sheet is full and erasing is enabled before the failure, so the empty sheet and disabled
    // commands below are its effect.
    ASSERT_EQ(form->cdsPesqSatisf.recordCount(), 3);
    ASSERT_TRUE(form->sbtApagarAval.enabled());
    // The server has stopped.
    recorder->raiseNext("GetOrca", std::make_exception_ptr(rpc::ConnectionError(
                                       rpc::ConnectionError::Reason::Refused,
                                       "Não foi possível conectar ao servidor 127.0.0.1:1.")));
    user.click(form->sbtVerificar);
    EXPECT_THAT(errorsShown(), ElementsAre("Não foi possível conectar ao servidor 127.0.0.1:1."));
    EXPECT_EQ(form->cdsOrca.recordCount(), 0);
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 0);
    EXPECT_EQ(form->dbgPesquisa.rowCount(), 0);
    EXPECT_TRUE(pickList().empty());
    // With no quote left the survey page has nothing to show, so the screen returns to the quote
    // page.
    EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPadrao);
    for (const char* name : { "tshPesquisa", "mnuPesquisa", "sbtAlterar", "sbtApagarAval", "sbtFecharPesq",
                              "sbtCanFechaPesq", "dreObservacao", "mnuApagarAval", "mnuFecharPesq" }) {
        ui::Component* component = form->findComponent(name);
        ASSERT_NE(component, nullptr) << name;
        // The names mix controls and menu items, which are reached as different types, so each
        // component is tried as a control first. One that is neither makes the reference cast
        // throw, and the test fails.
        if (auto* control = dynamic_cast<ui::Control*>(component))
            EXPECT_FALSE(control->enabled()) << name;
        else
            EXPECT_FALSE(dynamic_cast<ui::MenuItem&>(*component).enabled()) << name;
    }
    EXPECT_TRUE(form->sbtFiltro.enabled()) << "the user can filter again";

    // Back on the server: the survey page can no longer be reached with the earlier sheet; nothing is sent.
    recorder->clearCalls();
    // Both the tab and the grid are tried, since a change of page or of row must not post anything
    // from the sheet that was removed.
    user.selectTab(form->pgcPadrao, form->tshPesquisa);
    user.pressKey(form->dbgPesquisa, ui::Key::Down);
    EXPECT_THAT(recorder->callsOf("SetPesqSatisf"), IsEmpty());
    EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPadrao);
}
