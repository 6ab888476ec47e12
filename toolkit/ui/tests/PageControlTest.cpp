#include "UiFixture.h"

#include "toolkit/data/Abort.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/TabSheet.h"

namespace pqv::ui::test {
namespace {

class PageControlTest : public UiFixture {
protected:
    Form& form = app.createForm<Form>("frmPaginas");
    PageControl& pgcPadrao = form.create<PageControl>("pgcPadrao");
    TabSheet& tshPadrao = form.create<TabSheet>("tshPadrao");
    TabSheet& tshPesquisa = form.create<TabSheet>("tshPesquisa");
    Edit& edtNaPadrao = form.create<Edit>("edtNaPadrao");
    Edit& edtNaPesquisa = form.create<Edit>("edtNaPesquisa");

    void SetUp() override {
        pgcPadrao.setParent(&form);
        tshPadrao.setParent(&pgcPadrao);
        tshPadrao.setCaption("Orçamento");
        tshPesquisa.setParent(&pgcPadrao);
        tshPesquisa.setCaption("Pesquisa");
        edtNaPadrao.setParent(&tshPadrao);
        edtNaPesquisa.setParent(&tshPesquisa);
        pgcPadrao.onChanging = [this](Control&, bool&) {
            trace.push_back("changing");
        };
        pgcPadrao.onChange = [this](Control&) {
            trace.push_back("change " + pgcPadrao.activePage()->name());
        };
        app.dispatch([&] { form.show(); });
    }
};

TEST_F(PageControlTest, OnlyTheActivePageIsShown) {
    EXPECT_EQ(pgcPadrao.activePage(), &tshPadrao);
    EXPECT_TRUE(edtNaPadrao.isVisibleInTree());
    EXPECT_FALSE(edtNaPesquisa.isVisibleInTree());
}

TEST_F(PageControlTest, PageSetFromCodeFiresNoEvents) {
    pgcPadrao.setActivePage(&tshPesquisa);
    EXPECT_EQ(pgcPadrao.activePage(), &tshPesquisa);
    EXPECT_TRUE(edtNaPesquisa.isVisibleInTree());
    EXPECT_TRUE(trace.empty());
}

TEST_F(PageControlTest, UserTabChoiceRunsChangingThenChange) {
    user.selectTab(pgcPadrao, tshPesquisa);
    EXPECT_EQ(trace, (std::vector<std::string> { "changing", "change tshPesquisa" }));
    EXPECT_EQ(form.activeControl(), &pgcPadrao);
    trace.clear();
    user.selectTab(pgcPadrao, tshPesquisa); // already active
    EXPECT_TRUE(trace.empty());
}

TEST_F(PageControlTest, ChangingMayRefuseTheChange) {
    pgcPadrao.onChanging = [](Control&, bool& allow) {
        allow = false;
    };
    user.selectTab(pgcPadrao, tshPesquisa);
    EXPECT_EQ(pgcPadrao.activePage(), &tshPadrao);
    EXPECT_TRUE(trace.empty());
}

TEST_F(PageControlTest, TheTabOfADisabledPageRefusesTheUserByClickAndByKeyboard) {
    traceFocus(edtNaPadrao);
    user.focus(edtNaPadrao);
    trace.clear();
    tshPesquisa.setEnabled(false);
    user.selectTab(pgcPadrao, tshPesquisa);
    EXPECT_EQ(pgcPadrao.activePage(), &tshPadrao);
    EXPECT_TRUE(trace.empty()); // no exit of the focused control, no changing, no change
    EXPECT_EQ(form.activeControl(), &edtNaPadrao);

    user.focus(pgcPadrao);
    trace.clear();
    for (int key : { Key::Right, Key::Left })
        user.pressKey(pgcPadrao, key);
    user.pressKey(pgcPadrao, Key::Tab, ShiftState { Modifier::Ctrl });
    EXPECT_EQ(pgcPadrao.activePage(), &tshPadrao);
    EXPECT_TRUE(trace.empty());

    // Enabled again, it is chosen as any tab.
    tshPesquisa.setEnabled(true);
    user.pressKey(pgcPadrao, Key::Right);
    EXPECT_EQ(pgcPadrao.activePage(), &tshPesquisa);
    EXPECT_EQ(trace, (std::vector<std::string> { "changing", "change tshPesquisa" }));
}

TEST_F(PageControlTest, ADisabledPageShownFromCodeDisablesItsControls) {
    tshPesquisa.setEnabled(false);
    pgcPadrao.setActivePage(&tshPesquisa);
    EXPECT_EQ(pgcPadrao.activePage(), &tshPesquisa);
    EXPECT_FALSE(edtNaPesquisa.isEnabledInTree());
    EXPECT_FALSE(edtNaPesquisa.canFocus());
}

TEST_F(PageControlTest, HiddenTabCannotBeChosenButThePageCanBeSetFromCode) {
    tshPesquisa.setTabVisible(false);
    EXPECT_EQ(tshPesquisa.tabIndex(), -1);
    EXPECT_EQ(tshPesquisa.pageIndex(), 1);
    user.selectTab(pgcPadrao, tshPesquisa);
    EXPECT_EQ(pgcPadrao.activePage(), &tshPadrao);
    pgcPadrao.setActivePage(&tshPesquisa);
    EXPECT_TRUE(edtNaPesquisa.isVisibleInTree());
}

TEST_F(PageControlTest, LeavingThePageOfTheFocusedControlRunsItsExitFirstAndAVetoKeepsThePage) {
    traceFocus(edtNaPadrao);
    user.focus(edtNaPadrao);
    trace.clear();
    edtNaPadrao.onExit = [this](Control&) {
        trace.push_back("exit");
        throw data::Abort();
    };
    user.selectTab(pgcPadrao, tshPesquisa);
    EXPECT_EQ(pgcPadrao.activePage(), &tshPadrao);
    EXPECT_EQ(trace, std::vector<std::string> { "exit" });
    edtNaPadrao.onExit = nullptr;
    trace.clear();
    user.selectTab(pgcPadrao, tshPesquisa);
    EXPECT_EQ(trace, (std::vector<std::string> { "changing", "change tshPesquisa" }));
}

} // namespace
} // namespace pqv::ui::test
