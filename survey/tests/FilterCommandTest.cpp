// The filter command: the filter dialog for the branch in the panel, then the quote list, whatever the
// dialog's outcome.
#include "survey/tests/SurveyScreenFixture.h"

using namespace pqv;
using module::Filtro;
using server::RecordedCall;
using testsupport::QuoteRow;

namespace {

// Each test starts with two quotes already loaded by a confirmed filter. The first GetOrca call
// therefore belongs to the set-up and the second, at index 1, to the command under test.
class FilterCommand : public testsupport::SurveyScreen {
protected:
    void SetUp() override {
        open();
        // Loading the quote list goes on to the survey of the first quote and its allowed answers.
        // Both are prepared as empty because these tests look at the quotes only.
        recorder->setAnswer("GetPesqSatisf", testsupport::successWithPacket(testsupport::surveyPacket({})));
        recorder->setAnswer("GetResposta", testsupport::successWithPacket(testsupport::answerPacket({})));
        answerQuotes({ { "0001", "0000000001", "A", "1" }, { "0001", "0000000002", "B", "1" } });
        // The dialog's outcome must be queued before the focus moves, since leaving the branch
        // panel is what opens the dialog.
        confirmFilterNext();
        user.focus(form->dbgPadrao);
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(form->cdsOrca.recordCount(), 2);
    }
    void answerQuotes(const std::vector<QuoteRow>& rows) {
        recorder->answerNext("GetOrca", testsupport::getOrcaAnswer(testsupport::quotePacket(rows)));
    }
    std::vector<RecordedCall> quoteRequests() const { return recorder->callsOf("GetOrca"); }
};

} // namespace

TEST_F(FilterCommand, ACancelledDialogLoadsTheListAgainWithTheSameCriteria) {
    answerQuotes({ { "0001", "0000000001", "A", "1" } });
    cancelFilterNext();
    user.click(form->sbtFiltro);
    // A count of zero shows that the dialog really opened and used up the queued outcome.
    EXPECT_EQ(filterDialogsQueued, 0);
    EXPECT_TRUE(backend.messages().empty());
    ASSERT_EQ(quoteRequests().size(), 2u);
    // The method and all the arguments are equal, so the cancelled dialog left the criteria of the
    // last confirmation untouched.
    EXPECT_EQ(quoteRequests()[1], quoteRequests()[0]);
    EXPECT_EQ(form->cdsOrca.recordCount(), 1);
    // With quotes there, no abort: the commands follow the list.
    EXPECT_TRUE(form->tshPesquisa.enabled());
    EXPECT_TRUE(form->sbtProcurar.enabled());
}

TEST_F(FilterCommand, TheMenuTwinRunsTheSameCommandWithTheBranchOfThePanel) {
    answerQuotes({ { "0001", "0000000003", "C", "2" } });
    // The callback works on the open dialog before it is confirmed, as a user ticking the box
    // would.
    confirmFilterNext([](ui::Form& dialog) {
        dynamic_cast<ui::CheckBox&>(*dialog.findComponent("chbFechada")).setChecked(true);
    });
    user.pressKey(form->dbgPadrao, 'L', ui::ShiftState { ui::Modifier::Ctrl });
    EXPECT_EQ(filterDialogsQueued, 0);
    ASSERT_EQ(quoteRequests().size(), 2u);
    EXPECT_EQ(quoteRequests()[1].arguments.at(0), rpc::Variant("0001"));
    // Argument 13 lists the wanted statuses as one text. It is "1" when neither flag is set, as in
    // the request of the last test, and ticking the closed surveys adds "2", giving "12".
    EXPECT_EQ(quoteRequests()[1].arguments.at(13), rpc::Variant("12"));
    EXPECT_TRUE(Filtro().Fechada);
}

TEST_F(FilterCommand, NoQuotesShowTheQuotePageAndLockTheSurveyPage) {
    // The test begins on the survey page so that the switch back to the quote page can be seen;
    // from the quote page it would pass without any switch.
    user.chooseMenu(form->mnuPesquisa);
    ASSERT_EQ(form->pgcPadrao.activePage(), &form->tshPesquisa);
    answerQuotes({});
    confirmFilterNext();
    user.click(form->sbtFiltro);
    EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPadrao);
    EXPECT_FALSE(form->tshPesquisa.enabled());
    EXPECT_FALSE(form->mnuPesquisa.enabled());
    EXPECT_TRUE(form->mnuOrcamento.checked());
    EXPECT_TRUE(form->sbtFiltro.enabled());
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(FilterCommand, ACancelledDialogThatLeavesNoQuotesEndsSilentlyWithTheFilterOn) {
    answerQuotes({});
    cancelFilterNext();
    user.click(form->sbtFiltro);
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_TRUE(form->cdsOrca.isEmpty());
    // The filter has to stay available, because with an empty list it is the way to get quotes
    // back on the screen.
    EXPECT_TRUE(form->sbtFiltro.enabled());
    EXPECT_TRUE(form->mnuFiltrar.enabled());
    EXPECT_FALSE(form->tshPesquisa.enabled());
}

TEST_F(FilterCommand, ARefusedQuoteRequestIsShownOnceAndEndsTheCommand) {
    recorder->clearCalls();
    recorder->answerFailureNext("GetOrca", "Consulta recusada pelo servidor.");
    confirmFilterNext();
    user.click(form->sbtFiltro);
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages().front().kind, ui::MessageKind::Error);
    EXPECT_EQ(backend.messages().front().text, "Consulta recusada pelo servidor.");
    // The two quotes from the set-up are gone as well: after a refusal the list is empty and does
    // not go on showing the earlier result.
    EXPECT_TRUE(form->cdsOrca.isEmpty());
    // The command stops at the refused request, so neither the survey nor the allowed answers are
    // asked for.
    EXPECT_EQ(methodsCalled(), (std::vector<std::string> { "GetOrca" }));
}

// Before any confirmation the record holds no ranges: the request asks for empty number bounds and the
// zero dates, with both flags false, and the lists reset by the form's creation.
class FirstFilterCancelled : public testsupport::SurveyScreen {};

TEST_F(FirstFilterCancelled, AsksWithEmptyBoundsAndZeroDatesThenEndsSilently) {
    open();
    recorder->clearCalls();
    recorder->answerNext("GetOrca", testsupport::getOrcaAnswer(testsupport::quotePacket({})));
    recorder->setAnswer("GetPesqSatisf", testsupport::successWithPacket(testsupport::surveyPacket({})));
    recorder->setAnswer("GetResposta", testsupport::successWithPacket(testsupport::answerPacket({})));
    cancelFilterNext();
    user.focus(form->dbgPadrao);
    EXPECT_EQ(filterDialogsQueued, 0);
    EXPECT_TRUE(backend.messages().empty());
    ASSERT_EQ(recorder->callsOf("GetOrca").size(), 1u);
    // Cancelling does not prevent the request: it goes out with the branch from the panel and the
    // initial criteria. The dates are zero values, not empty texts, and the status text is "1"
    // because neither flag is set.
    EXPECT_EQ(recorder->callsOf("GetOrca")[0],
              (RecordedCall { "GetOrca",
                              { "0001", rpc::DateTime { 0.0 }, rpc::DateTime { 0.0 }, "", "", "", "", "", "T",
                                "", "T", "", "T", "1", "" } }));
    // The silent abort kept the focus in the code field; the filter command is offered again.
    EXPECT_TRUE(form->medCdFilial.focused());
    EXPECT_TRUE(form->sbtFiltro.enabled());
    EXPECT_TRUE(form->mnuFiltrar.enabled());
    EXPECT_FALSE(form->tshPesquisa.enabled());
}
