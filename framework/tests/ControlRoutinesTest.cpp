/*
 * Exercises the helper routines for controls on a form that lives in a headless application. Each
 * test builds its own small tree of controls, calls the routine and reads the state back from the
 * controls or the backend. Components are created by the form, and only setParent gives them their
 * place in the tree that the routines walk.
 */
#include "framework/ControlRoutines.h"

#include "FrameworkUiFixture.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Button.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/TabSheet.h"

#include <stdexcept>

namespace pqv::framework {
namespace {

class ControlRoutinesTest : public test::FrameworkUiFixture {
protected:
    // The fixture base is constructed first, so the application already exists when this member
    // asks it for the form.
    ui::Form& form = app.createForm<ui::Form>("frmRotinas");
};

TEST_F(ControlRoutinesTest, SetChildEnabledReachesEveryControlInsideButNotTheContainer) {
    auto& panFilial = form.create<ui::Panel>("panFilial");
    auto& medCdFilial = form.create<ui::Edit>("medCdFilial");
    auto& btnFilial = form.create<ui::Button>("btnFilial");
    auto& panInterno = form.create<ui::Panel>("panInterno");
    auto& edtNmFilial = form.create<ui::Edit>("edtNmFilial");
    auto& edtFora = form.create<ui::Edit>("edtFora");
    // panInterno sits inside panFilial and holds edtNmFilial, which makes the routine go down two
    // levels. edtFora is a sibling of panFilial and must stay untouched.
    panFilial.setParent(&form);
    medCdFilial.setParent(&panFilial);
    btnFilial.setParent(&panFilial);
    panInterno.setParent(&panFilial);
    edtNmFilial.setParent(&panInterno);
    edtFora.setParent(&form);

    SetChildEnabled(panFilial, false);
    EXPECT_TRUE(panFilial.enabled());
    // The casts give the list one element type, since the controls are of different classes.
    for (ui::Control* control :
         { static_cast<ui::Control*>(&medCdFilial), static_cast<ui::Control*>(&btnFilial),
           static_cast<ui::Control*>(&panInterno), static_cast<ui::Control*>(&edtNmFilial) })
        EXPECT_FALSE(control->enabled()) << control->name();
    EXPECT_TRUE(edtFora.enabled());

    SetChildEnabled(panFilial, true);
    EXPECT_TRUE(medCdFilial.enabled());
    EXPECT_TRUE(edtNmFilial.enabled());
}

TEST_F(ControlRoutinesTest, IndiceColFindsTheColumnOfTheField) {
    auto& dbgPesquisa = form.create<ui::DBGrid>("dbgPesquisa");
    dbgPesquisa.setParent(&form);
    for (const char* field : { "CDARVINSPEC", "NMINSPECAO", "NMRESPINSPEC", "CDRESPINSPEC" })
        dbgPesquisa.addColumn(field);
    // Column numbers start at 0 in the order the columns were added, so the third field gives 2.
    // Letter case does not matter.
    EXPECT_EQ(IndiceCol(dbgPesquisa, "NMRESPINSPEC"), 2);
    EXPECT_EQ(IndiceCol(dbgPesquisa, "cdarvinspec"), 0);
    EXPECT_EQ(IndiceCol(dbgPesquisa, "CDRESPINSPEC"), 3);
    try {
        IndiceCol(dbgPesquisa, "TXRESPINSAUD");
        FAIL() << "a field without column must raise";
    } catch (const std::out_of_range& error) {
        // The message has to name the missing field, so that a misspelt one can be found.
        EXPECT_NE(std::string(error.what()).find("TXRESPINSAUD"), std::string::npos);
    }
}

TEST_F(ControlRoutinesTest, SetActivePageShowsTheSheetWithoutTheChangeEvent) {
    auto& pgcPadrao = form.create<ui::PageControl>("pgcPadrao");
    auto& tshPadrao = form.create<ui::TabSheet>("tshPadrao");
    auto& tshPesquisa = form.create<ui::TabSheet>("tshPesquisa");
    pgcPadrao.setParent(&form);
    tshPadrao.setParent(&pgcPadrao);
    tshPesquisa.setParent(&pgcPadrao);
    int changes = 0;
    pgcPadrao.onChange = [&](ui::Control&) {
        ++changes;
    };
    // The handler is already in place, so this direct call is covered by the zero count below as
    // well.
    pgcPadrao.setActivePage(&tshPadrao);

    SetActivePage(tshPesquisa);
    EXPECT_EQ(pgcPadrao.activePage(), &tshPesquisa);
    SetActivePage(tshPadrao);
    EXPECT_EQ(pgcPadrao.activePage(), &tshPadrao);
    EXPECT_EQ(changes, 0);

    auto& tshSolta = form.create<ui::TabSheet>("tshSolta");
    // A sheet that belongs to no page control has nothing to be activated in, and this is an error
    // rather than a call without effect.
    EXPECT_THROW(SetActivePage(tshSolta), std::logic_error);
}

TEST_F(ControlRoutinesTest, BusyAnimationGoesOnAndOff) {
    ActiveShowAvi(app.mainForm(), 1);
    EXPECT_TRUE(backend.busyAnimation());
    EXPECT_TRUE(app.busyAnimation());
    DeactiveShowAvi();
    EXPECT_FALSE(backend.busyAnimation());
    // This counts how often the animation was shown, so it stays at 1 after the animation is
    // switched off.
    EXPECT_EQ(backend.busyAnimationShows(), 1);
}

} // namespace
} // namespace pqv::framework
