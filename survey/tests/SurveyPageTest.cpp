// The survey page: what a page change loads, the answer pick list that follows the current row, the
// grid's and the memo's key rules and the veto on new rows.
#include "survey/tests/SurveySheetFixture.h"

#include "toolkit/ui/Key.h"

#include <gmock/gmock.h>

using namespace pqv;
using namespace pqv::survey::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using SurveyPage = SurveySheetScreen;

} // namespace

// The first quote leaves the work to the page change, while the second already has status "1", so
// only the first row's status says something about the marking.
TEST_F(SurveyPage, PageChangeLoadsTheSurveyAndTheAnswersOfItsFirstRowAndMarksTheQuotePending) {
    openWith({ quote("2024000001", ""), quote("2024000002", "1") }, threeItems(), fourAnswers());
    user.selectTab(form->pgcPadrao, form->tshPesquisa);

    EXPECT_THAT(errorsShown(), IsEmpty());
    // ASSERT ends the test here when nothing was requested, because front() on an empty list is
    // undefined.
    ASSERT_FALSE(recorder->calls().empty());
    EXPECT_EQ(recorder->calls().front(),
              (server::RecordedCall { "GetPesqSatisf", { "0001", "2024000001" } }));
    // The load's own row change, then the answers of the first row twice more.
    for (const server::RecordedCall& call : recorder->callsOf("GetResposta"))
        EXPECT_EQ(call.arguments, rpc::VariantArray { "1001" });
    // The loop above also passes when no request was made at all, so this count is what proves
    // that the answers were asked for.
    EXPECT_EQ(recorder->callsOf("GetResposta").size(), 3u);
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
    // Loading must not count as editing: the three rows arrive without a pending change in the
    // sheet.
    EXPECT_EQ(form->cdsPesqSatisf.changeCount(), 0);
    EXPECT_EQ(form->cdsOrca.fieldByName("IDSTATUSAUDI").asString(), "1");
    EXPECT_THAT(pickList(), ElementsAre("Ótimo", "Bom", "Regular", "Ruim"));
}

// showSurveyPage clears the recorded calls, so the single GetPesqSatisf counted at the end belongs
// to the way back and not to the first opening.
TEST_F(SurveyPage, ReturningToTheQuotePageReloadsTheSurvey) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    user.selectTab(form->pgcPadrao, form->tshPadrao);
    EXPECT_EQ(recorder->callsOf("GetPesqSatisf").size(), 1u);
}

// Codes B and C share the text "Bom". Sorting would give Bom, Bom, Ótimo, and dropping duplicates
// would leave two entries; the expected list rules out both.
TEST_F(SurveyPage, RepeatedAnswerTextsStayInServerOrder) {
    openWith({ quote("2024000001", "1") }, threeItems(),
             { { "B", "Bom" }, { "A", "Ótimo" }, { "C", "Bom" } });
    showSurveyPage();
    EXPECT_THAT(pickList(), ElementsAre("Bom", "Ótimo", "Bom"));
}

TEST_F(SurveyPage, EveryRowChangeReloadsTheAnswersOfThatRowsIndicator) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    // The script changes only after the page has loaded, so "Sim" and "Não" can reach the list
    // only through a new request.
    serveAnswers({ { "S", "Sim" }, { "N", "Não" } });
    user.pressKey(form->dbgPesquisa, ui::Key::Down);
    // The whole call list is compared: moving from 1001 to 1002 makes exactly one request, and the
    // survey itself is not loaded again.
    EXPECT_EQ(recorder->calls(), (std::vector<server::RecordedCall> { { "GetResposta", { "1002" } } }));
    EXPECT_THAT(pickList(), ElementsAre("Sim", "Não"));
}

TEST_F(SurveyPage, ClosedSurveyEmptiesThePickListOfTheAnswerColumnButOtherColumnsStillLoad) {
    openWith({ quote("2024000001", "2") }, threeItems(), fourAnswers());
    showSurveyPage();
    // The code column is selected: a row change still loads the answers.
    form->dbgPesquisa.setSelectedIndex(0);
    user.pressKey(form->dbgPesquisa, ui::Key::Down);
    EXPECT_EQ(recorder->callsOf("GetResposta").size(), 1u);
    // Even with status "2" the list keeps its four texts as long as another column than the answer
    // column is selected.
    EXPECT_THAT(pickList(), ElementsAre("Ótimo", "Bom", "Regular", "Ruim"));

    // Entering the answer column empties the list; a row change there asks the server nothing.
    recorder->clearCalls();
    // The Down key above already moved to row 1, so this step changes only the column. The calls
    // are checked after the next key, which covers both the column change and the row change.
    user.selectCell(form->dbgPesquisa, 1, answerColumn());
    EXPECT_THAT(pickList(), IsEmpty());
    user.pressKey(ui::Key::Down);
    EXPECT_THAT(recorder->calls(), IsEmpty());
    EXPECT_THAT(pickList(), IsEmpty());
}

// With no survey rows the answers are still requested, and the four scripted texts must not end up
// in the list.
TEST_F(SurveyPage, EmptySurveyHasAnEmptyPickListAndStillMarksTheQuotePending) {
    openWith({ quote("2024000001", "") }, {}, fourAnswers());
    user.selectTab(form->pgcPadrao, form->tshPesquisa);
    EXPECT_EQ(form->cdsOrca.fieldByName("IDSTATUSAUDI").asString(), "1");
    EXPECT_THAT(pickList(), IsEmpty());
    EXPECT_EQ(recorder->callsOf("GetResposta").front().arguments, rpc::VariantArray { "" });
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 0);
}

TEST_F(SurveyPage, PageChangeWithoutAQuoteAsksNothingAndAddsNoRow) {
    openWith({}, {}, {});
    EXPECT_FALSE(form->tshPesquisa.enabled());
    // The tab is disabled without a quote, so the user cannot trigger this. The handler is called
    // directly to check that it copes with an empty quote list by itself.
    run([this] { form->pgcPadraoChange(form->pgcPadrao); });
    EXPECT_THAT(recorder->calls(), IsEmpty());
    EXPECT_THAT(errorsShown(), IsEmpty());
    // Writing a status without a current quote could create a row or leave the dataset in an
    // insert, so both the count and the state are checked.
    EXPECT_EQ(form->cdsOrca.recordCount(), 0);
    EXPECT_EQ(form->cdsOrca.state(), data::DataSetState::Browse);
}

TEST_F(SurveyPage, AFailedLoadEndsThePageChangeAndIsShownOnce) {
    openWith({ quote("2024000001", "") }, {}, fourAnswers());
    // The failure takes precedence over the survey scripted by openWith, for the next
    // GetPesqSatisf call.
    recorder->answerFailureNext("GetPesqSatisf", "Falha no banco de dados: disco cheio.");
    user.selectTab(form->pgcPadrao, form->tshPesquisa);
    // ElementsAre with one element also fails on a second box, which would mean that the error was
    // reported at two levels.
    EXPECT_THAT(errorsShown(), ElementsAre("Falha no banco de dados: disco cheio."));
    // A failed load stops the rest of the page change: no GetResposta follows, and the quote is
    // not marked pending.
    EXPECT_EQ(methodsCalled(), std::vector<std::string> { "GetPesqSatisf" });
    EXPECT_EQ(form->cdsOrca.fieldByName("IDSTATUSAUDI").asString(), "");
}

TEST_F(SurveyPage, TheGridTakesNoTypingNoInsertAndNoDeleteWhileBrowsing) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    // Row 0 is an indicator without an answer, so any typed text that got through would show up in
    // this cell.
    user.selectCell(form->dbgPesquisa, 0, answerColumn());
    for (int key : { ui::Key::Insert, ui::Key::Delete })
        user.pressKey(key);
    user.pressKey(ui::Key::Delete, ui::ShiftState { ui::Modifier::Ctrl });
    user.typeText("Ótimo");
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
    EXPECT_EQ(form->dbgPesquisa.cellText(0, answerColumn()), "");
    // backend.messages() is not limited to errors as errorsShown() is, so a question about
    // deleting the row would fail the test too.
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_THAT(recorder->callsOf("SetPesqSatisf"), IsEmpty());
}

TEST_F(SurveyPage, DownOnTheLastRowAddsNoRowAndSelectsTheAnswerColumnUntilAnotherKey) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    // The selection starts away from the answer column; otherwise the check of selectedIndex()
    // below would pass without the veto moving it.
    form->dbgPesquisa.setSelectedIndex(0);
    // Grid rows count from zero, so row 2 is the last of the three.
    user.selectCell(form->dbgPesquisa, 2, 0);
    user.pressKey(ui::Key::Down);
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 3);
    EXPECT_EQ(form->dbgPesquisa.rowCount(), 3);
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
    EXPECT_EQ(form->dbgPesquisa.selectedIndex(), answerColumn());
    EXPECT_TRUE(backend.messages().empty());

    // Tab past the last cell of the last row: the same veto.
    user.pressKey(ui::Key::Tab);
    EXPECT_EQ(form->dbgPesquisa.rowCount(), 3);
    // The flag lives in the shared unit state, not in the form. The fixture resets that state
    // before and after each test, so a veto left set here does not reach the next one.
    EXPECT_TRUE(module::surveyUnit().boInsGrid);
    // A later insertion from code is still vetoed until another key or a cancel.
    run([this] { form->cdsPesqSatisf.append(); });
    EXPECT_EQ(form->dbgPesquisa.rowCount(), 3);
    // Left is a key that cannot ask for a new row, so it ends the veto.
    user.pressKey(ui::Key::Left);
    EXPECT_FALSE(module::surveyUnit().boInsGrid);
}

TEST_F(SurveyPage, ACancelClearsTheInsertVeto) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    // The flag is set by hand and no key is pressed afterwards, so only the cancel can clear it.
    // The edit() gives the cancel something to undo.
    module::surveyUnit().boInsGrid = true;
    run([this] {
        form->cdsPesqSatisf.edit();
        form->cdsPesqSatisf.cancel();
    });
    EXPECT_FALSE(module::surveyUnit().boInsGrid);
}

TEST_F(SurveyPage, ClosedSurveyDiscardsBackspaceAndDeleteWhileEditing) {
    openWith({ quote("2024000001", "2") }, threeItems(), fourAnswers());
    showSurveyPage();
    user.selectCell(form->dbgPesquisa, 1, 0);
    run([this] { form->cdsPesqSatisf.edit(); });
    for (int key : { ui::Key::Back, ui::Key::Delete }) {
        // The handler takes the key by reference and discards it by setting it to None. The copy
        // keeps the original key for the failure message.
        int pressed = key;
        form->dbgPesquisaKeyDown(form->dbgPesquisa, pressed, {});
        EXPECT_EQ(pressed, ui::Key::None) << key;
    }
    // A pending survey lets them through while editing.
    form->cdsOrca.edit();
    form->cdsOrca.fieldByName("IDSTATUSAUDI").setAsString("1");
    form->cdsOrca.post();
    // Nothing posts or cancels the sheet between the two loops; only the quote's status went from
    // "2" to "1", so the different result comes from the status.
    for (int key : { ui::Key::Back, ui::Key::Delete }) {
        int pressed = key;
        form->dbgPesquisaKeyDown(form->dbgPesquisa, pressed, {});
        EXPECT_EQ(pressed, key);
    }
}

TEST_F(SurveyPage, DeleteInTheMemoStartsNoEdit) {
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    user.pressKey(form->dreObservacao, ui::Key::Delete);
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
    // Typing does start an edit, which shows that Browse after Delete is due to that key and not
    // to a memo that takes no input.
    user.type(form->dreObservacao, "Atrasou");
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Edit);
}
