// Moving between the two pages and through the quotes, and what the user cannot do there.
#include "survey/tests/SurveyScreenFixture.h"

#include "rpc/ConnectionError.h"
#include "toolkit/data/Abort.h"
#include "toolkit/ui/Key.h"

using namespace pqv;
using server::RecordedCall;
using testsupport::QuoteRow;
using testsupport::SurveyRow;

namespace {

// Unlike openWith of the sheet fixture, this opening scripts the quote list for one filtering
// only, while the survey and the answers stay scripted for every later request.
class TabNavigation : public testsupport::SurveyScreen {
protected:
    // Opens the screen and filters; the server answers these quotes, the survey and the answers.
    void openWithQuotes(const std::vector<QuoteRow>& quotes) {
        open();
        recorder->answerNext("GetOrca", testsupport::getOrcaAnswer(testsupport::quotePacket(quotes)));
        // The same two indicators come back for whichever quote is asked, so tests tell the quotes
        // apart by the arguments of the recorded call, not by the sheet's rows.
        recorder->setAnswer("GetPesqSatisf",
                            testsupport::successWithPacket(testsupport::surveyPacket(
                                { { "1001", "Cordialidade", "" }, { "1002", "Pontualidade", "" } })));
        recorder->setAnswer("GetResposta",
                            testsupport::successWithPacket(testsupport::answerPacket({ "Bom" })));
        // The confirmation is queued before the focus moves, since the focus change opens the
        // dialog.
        confirmFilterNext();
        user.focus(form->dbgPadrao);
        // ASSERT needs a function returning void and leaves only this helper; the calling test
        // goes on after a failure here.
        ASSERT_TRUE(errors().empty()) << errors().front().text;
        ASSERT_EQ(filterDialogsQueued, 0);
        recorder->clearCalls();
    }
};

} // namespace

TEST_F(TabNavigation, TheSurveyTabOfAnEmptyQuoteListCannotBeReached) {
    openWithQuotes({});
    ASSERT_FALSE(form->tshPesquisa.enabled());
    ASSERT_FALSE(form->mnuPesquisa.enabled());

    // Four ways to the page are tried: a click on the tab, the menu item, the arrow key and
    // Ctrl+Tab. None may get past the disabled tab.
    user.selectTab(form->pgcPadrao, form->tshPesquisa);
    user.chooseMenu(form->mnuPesquisa);
    user.pressKey(form->pgcPadrao, ui::Key::Right);
    user.pressKey(form->pgcPadrao, ui::Key::Tab, ui::ShiftState { ui::Modifier::Ctrl });

    EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPadrao);
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_TRUE(form->cdsOrca.isEmpty());
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(TabNavigation, TheQuoteListIsReadOnly) {
    openWithQuotes({ { "0001", "0000000001", "A", "1" }, { "0001", "0000000002", "B", "2" } });
    // Comparing the whole set also catches an extra button, not just a missing one.
    EXPECT_EQ(form->dbnPadrao.visibleButtons(),
              (std::set<ui::NavigateButton> { ui::NavigateButton::First, ui::NavigateButton::Prior,
                                              ui::NavigateButton::Next, ui::NavigateButton::Last }));
    // These buttons are not among the visible ones; clicking them must still change nothing.
    for (ui::NavigateButton button :
         { ui::NavigateButton::Insert, ui::NavigateButton::Delete, ui::NavigateButton::Edit,
           ui::NavigateButton::Post, ui::NavigateButton::Cancel, ui::NavigateButton::Refresh })
        user.clickNavigator(form->dbnPadrao, button);
    user.pressKey(form->dbgPadrao, ui::Key::Insert);
    user.pressKey(form->dbgPadrao, ui::Key::Delete, ui::ShiftState { ui::Modifier::Ctrl });
    // Ctrl+End and then Down aims past the last quote, the place where an editable grid would add
    // a row. The count of 2 below shows that none was added.
    user.pressKey(form->dbgPadrao, ui::Key::End, ui::ShiftState { ui::Modifier::Ctrl });
    user.pressKey(form->dbgPadrao, ui::Key::Down);
    user.typeText("x");

    EXPECT_EQ(form->cdsOrca.recordCount(), 2);
    EXPECT_EQ(form->cdsOrca.state(), data::DataSetState::Browse);
    EXPECT_EQ(form->cdsOrca.changeCount(), 0);
    // These keys send nothing, although the navigator's Last button on this same page does request
    // answers, as a later test shows.
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(TabNavigation, TheNavigatorOnTheSurveyPageShowsTheSurveyOfTheNewQuote) {
    // The quotes differ in branch as well as number, so the expected arguments prove that both
    // parts of the key come from the new row.
    openWithQuotes({ { "0001", "0000000001", "A", "1" }, { "0003", "0000000002", "B", "2" } });
    user.chooseMenu(form->mnuPesquisa);
    ASSERT_EQ(form->pgcPadrao.activePage(), &form->tshPesquisa);
    // Drops the load of the first quote, so that front() is the first request caused by the
    // navigator.
    recorder->clearCalls();

    user.clickNavigator(form->dbnPadrao, ui::NavigateButton::Next);
    ASSERT_TRUE(errors().empty()) << errors().front().text;
    ASSERT_FALSE(recorder->calls().empty());
    EXPECT_EQ(recorder->calls().front(), (RecordedCall { "GetPesqSatisf", { "0003", "0000000002" } }));
    // The load ends with the answers for 1001, the first indicator of the sheet just loaded.
    EXPECT_EQ(recorder->calls().back(), (RecordedCall { "GetResposta", { "1001" } }));
    // The closed survey of the new quote offers only its reopening.
    EXPECT_TRUE(form->sbtCanFechaPesq.enabled());
    EXPECT_FALSE(form->sbtFecharPesq.enabled());
}

TEST_F(TabNavigation, TheNavigatorOnTheQuotePageLoadsNoSurvey) {
    openWithQuotes({ { "0001", "0000000001", "A", "1" }, { "0001", "0000000002", "B", "1" } });
    user.clickNavigator(form->dbnPadrao, ui::NavigateButton::Last);
    // recNo() counts from one, so 2 is the last of the two quotes.
    EXPECT_EQ(form->cdsOrca.recNo(), 2);
    EXPECT_TRUE(recorder->callsOf("GetPesqSatisf").empty());
    EXPECT_EQ(form->dbtNome.text(), "0000000002 - B");
    // The answer list still follows the sheet's current row.
    EXPECT_EQ(methodsCalled(), (std::vector<std::string> { "GetResposta" }));
    EXPECT_TRUE(errors().empty());
}

TEST_F(TabNavigation, AnAnswerBeingEditedIsSentBeforeTheNavigatorLeavesItsQuote) {
    openWithQuotes({ { "0001", "0000000001", "A", "1" }, { "0001", "0000000002", "B", "1" } });
    user.chooseMenu(form->mnuPesquisa);
    // Without this script the save would be passed on to the real server behind the recorder.
    recorder->setAnswer("SetPesqSatisf", testsupport::success(rpc::Variant()));
    user.type(form->dreObservacao, "Atendimento rápido");
    // Confirms that the typing left an unsent edit; otherwise the navigator would have nothing to
    // send and the test would prove little.
    ASSERT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Edit);
    recorder->clearCalls();

    user.clickNavigator(form->dbnPadrao, ui::NavigateButton::Next);
    ASSERT_TRUE(errors().empty()) << errors().front().text;
    const std::vector<std::string> methods = methodsCalled();
    // Guards the two index accesses below.
    ASSERT_GE(methods.size(), 2u);
    // The order is the point: loading the next survey replaces the sheet's rows, so an answer
    // still being edited has to be sent before that.
    EXPECT_EQ(methods[0], "SetPesqSatisf");
    EXPECT_EQ(methods[1], "GetPesqSatisf");
    EXPECT_EQ(form->cdsOrca.recNo(), 2);
}

TEST_F(TabNavigation, AFailedSendKeepsTheNavigatorOnItsQuote) {
    openWithQuotes({ { "0001", "0000000001", "A", "1" }, { "0001", "0000000002", "B", "1" } });
    user.chooseMenu(form->mnuPesquisa);
    // The failure waits for the save that the navigator triggers; typing alone only starts the
    // edit.
    recorder->answerFailureNext("SetPesqSatisf", "Pesquisa alterada por outro usuário.");
    user.type(form->dreObservacao, "Atendimento rápido");
    recorder->clearCalls();

    user.clickNavigator(form->dbnPadrao, ui::NavigateButton::Next);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors().front().text, "Pesquisa alterada por outro usuário.");
    // The refused save stops the move before the next survey is requested, so the list stays on
    // quote 1 and the sheet still belongs to it.
    EXPECT_EQ(form->cdsOrca.recNo(), 1);
    EXPECT_TRUE(recorder->callsOf("GetPesqSatisf").empty());
    // Although the save failed, the sheet does not remain in Edit.
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
}

TEST_F(TabNavigation, AFailedSurveyRequestOfTheNavigatorKeepsTheSheet) {
    openWithQuotes({ { "0001", "0000000001", "A", "1" }, { "0001", "0000000002", "B", "1" } });
    user.chooseMenu(form->mnuPesquisa);
    recorder->clearCalls();
    // Scripted only after the menu item has loaded the page, since that load would otherwise use
    // up the failure.
    recorder->answerFailureNext("GetPesqSatisf", "Orçamento não encontrado.");
    user.clickNavigator(form->dbnPadrao, ui::NavigateButton::Next);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors().front().text, "Orçamento não encontrado.");
    // The load ends at the refused request: no answers are asked for.
    EXPECT_EQ(methodsCalled(), (std::vector<std::string> { "GetPesqSatisf" }));
    // The two rows of the earlier load are still there, so a failed request does not empty the
    // sheet.
    EXPECT_EQ(form->cdsPesqSatisf.recordCount(), 2);
}

TEST_F(TabNavigation, TheTabMenuItemsShowTheirPageAndReloadTheSurveyEvenWhenAlreadyShown) {
    openWithQuotes({ { "0002", "0000000009", "A", "1" } });
    // The first pass switches the page; in the second it is already shown, so no page switch can
    // account for the reload and the menu item has to cause it.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        recorder->clearCalls();
        user.chooseMenu(form->mnuPesquisa);
        EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPesquisa);
        ASSERT_FALSE(recorder->calls().empty());
        EXPECT_EQ(recorder->calls().front(), (RecordedCall { "GetPesqSatisf", { "0002", "0000000009" } }));
        EXPECT_TRUE(form->mnuPesquisa.checked());
        EXPECT_FALSE(form->mnuOrcamento.checked());
        EXPECT_TRUE(form->sbtFecharPesq.enabled());
    }
    recorder->clearCalls();
    user.chooseMenu(form->mnuOrcamento);
    EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPadrao);
    // Going back to the quote page requests the survey as well, as selecting its tab does.
    EXPECT_EQ(recorder->calls().front().method, "GetPesqSatisf");
    EXPECT_TRUE(form->mnuOrcamento.checked());
    EXPECT_FALSE(form->sbtFecharPesq.enabled());
    EXPECT_TRUE(errors().empty());
}

TEST_F(TabNavigation, TheTabMenuItemsShowAnyFailureInAnErrorBoxAndTheScreenStaysUsable) {
    struct Case {
        const char* name;
        std::exception_ptr error; // null: the server refuses
        const char* shown;
    };
    // The three ways a load can fail: the server answers with a refusal, the connection breaks, or
    // the code aborts. An abort usually ends an action without a word, but here it must be shown
    // too.
    const Case cases[] = {
        { "refused", nullptr, "Pesquisa indisponível." },
        { "connection dropped",
          std::make_exception_ptr(
              rpc::ConnectionError(rpc::ConnectionError::Reason::Lost, "Conexão perdida.")),
          "Conexão perdida." },
        { "silent abort", std::make_exception_ptr(data::Abort()), "Operação cancelada." },
    };
    // The screen is opened once for the three cases, so each later case also proves that the
    // screen survived the failure before it.
    openWithQuotes({ { "0001", "0000000001", "A", "1" } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearMessages();
        // An exception is raised from the call itself, while a refusal comes back as an ordinary
        // answer with a message; the screen has to show both alike.
        if (c.error)
            recorder->raiseNext("GetPesqSatisf", c.error);
        else
            recorder->answerFailureNext("GetPesqSatisf", c.shown);
        user.chooseMenu(form->mnuPesquisa);
        ASSERT_EQ(backend.messages().size(), 1u);
        EXPECT_EQ(backend.messages().front().kind, ui::MessageKind::Error);
        EXPECT_EQ(backend.messages().front().text, c.shown);
        EXPECT_EQ(backend.messages().front().buttons, (std::vector<std::string> { "OK" }));
        // The page stays as the item set it.
        EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPesquisa);
        // The way back loads the survey again. The scripted failure is used up by then, so the
        // standing answer applies and no further box appears.
        user.chooseMenu(form->mnuOrcamento);
        EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPadrao);
    }
    // The messages are cleared at the start of each case, so the one left is from the last case,
    // and returning to the quote page added none.
    EXPECT_EQ(backend.messages().size(), 1u);
}

TEST_F(TabNavigation, EnteringTheBranchCodeSendsAnAnswerBeingEditedFirst) {
    openWithQuotes({ { "0001", "0000000001", "A", "1" } });
    user.chooseMenu(form->mnuPesquisa);
    recorder->setAnswer("SetPesqSatisf", testsupport::success(rpc::Variant()));
    user.type(form->dreObservacao, "Atendimento rápido");
    recorder->clearCalls();

    user.focus(form->medCdFilial);
    ASSERT_TRUE(errors().empty()) << errors().front().text;
    // Exactly one call: the edited answer goes out, and neither the survey nor its answers are
    // loaded again.
    EXPECT_EQ(methodsCalled(), (std::vector<std::string> { "SetPesqSatisf" }));
    EXPECT_EQ(form->cdsPesqSatisf.state(), data::DataSetState::Browse);
    // Entering the branch code closes the quote list. The sheet's edit is finished by then, so the
    // typed text has reached the server before its quote goes away.
    EXPECT_FALSE(form->cdsOrca.active());
    EXPECT_FALSE(form->sbtConfirmar.enabled());
}
