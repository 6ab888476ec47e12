// Moving between the two pages and through the quotes, and what the user cannot do there.
#include "survey/tests/SurveyScreenFixture.h"

#include "toolkit/ui/Key.h"

using namespace pqv;
using server::RecordedCall;
using testsupport::QuoteRow;
using testsupport::SurveyRow;

namespace {

class TabNavigation : public testsupport::SurveyScreen {
protected:
    // Opens the screen and filters; the server answers these quotes, the survey and the answers.
    void openWithQuotes(const std::vector<QuoteRow>& quotes) {
        open();
        recorder->answerNext("GetOrca", testsupport::getOrcaAnswer(testsupport::quotePacket(quotes)));
        recorder->setAnswer("GetPesqSatisf",
                            testsupport::successWithPacket(testsupport::surveyPacket(
                                { { "1001", "Cordialidade", "" }, { "1002", "Pontualidade", "" } })));
        recorder->setAnswer("GetResposta",
                            testsupport::successWithPacket(testsupport::answerPacket({ "Bom" })));
        confirmFilterNext();
        user.focus(form->dbgPadrao);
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
    EXPECT_EQ(form->dbnPadrao.visibleButtons(),
              (std::set<ui::NavigateButton> { ui::NavigateButton::First, ui::NavigateButton::Prior,
                                              ui::NavigateButton::Next, ui::NavigateButton::Last }));
    for (ui::NavigateButton button :
         { ui::NavigateButton::Insert, ui::NavigateButton::Delete, ui::NavigateButton::Edit,
           ui::NavigateButton::Post, ui::NavigateButton::Cancel, ui::NavigateButton::Refresh })
        user.clickNavigator(form->dbnPadrao, button);
    user.pressKey(form->dbgPadrao, ui::Key::Insert);
    user.pressKey(form->dbgPadrao, ui::Key::Delete, ui::ShiftState { ui::Modifier::Ctrl });
    user.pressKey(form->dbgPadrao, ui::Key::End, ui::ShiftState { ui::Modifier::Ctrl });
    user.pressKey(form->dbgPadrao, ui::Key::Down);
    user.typeText("x");

    EXPECT_EQ(form->cdsOrca.recordCount(), 2);
    EXPECT_EQ(form->cdsOrca.state(), data::DataSetState::Browse);
    EXPECT_EQ(form->cdsOrca.changeCount(), 0);
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_TRUE(backend.messages().empty());
}
