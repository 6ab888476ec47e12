/*
 * Drives a lookup button through simulated clicks and keys. A click opens the button's data
 * source, shows the rows in a modal pick dialog, writes the chosen code into the associated edit
 * and then runs the after-pick event. A cancelled pick restores the data set's row and runs
 * nothing, and an empty table gives an error message instead of a dialog. Each test queues what
 * the user does in the dialog before the click, because the click returns only after the dialog
 * has closed.
 */
#include "framework/TBtnPesquisa.h"
#include "framework/SqliteDatabase.h"
#include "framework/TADOIBQuery.h"
#include "framework/TfrmBtnPesquisa.h"

#include "FrameworkUiFixture.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/MaskEdit.h"
#include "toolkit/ui/Panel.h"

#include <stdexcept>

namespace pqv::framework {
namespace {

class LookupButtonTest : public test::FrameworkUiFixture {
protected:
    LookupButtonTest() {
        database.execute("CREATE TABLE FILIAL (CDFILIAL CHAR(4), NMFILIAL VARCHAR(30));");
        qryFilial.setDatabase(&database);
        qryFilial.setSql(
            { "SELECT", "   CDFILIAL, NMFILIAL", "FROM", "   FILIAL", "ORDER BY ", "   CDFILIAL", " " });
        panFilial.setParent(&form);
        medCdFilial.setParent(&panFilial);
        medCdFilial.setEditMask("9999;0; ");
        btnFilial.setParent(&panFilial);
        edtNmFilial.setParent(&panFilial);
        edtOutro.setParent(&form);
        btnFilial.setAssociate(&medCdFilial);
        btnFilial.setTitle("Filial");
        btnFilial.setDataSource(&dtsFilial);
        btnFilial.setEmptyError("Não há filial cadastrada.");
        // Records the row the data set stands on when the event runs, and fills the name from that
        // row as a real form would.
        btnFilial.onAfterPesq = [this](ui::Control&) {
            afterPesqRecNo = qryFilial.recNo();
            edtNmFilial.setText(qryFilial.fieldByName("NMFILIAL").asString());
        };
        // Any change of the code wipes the name. This makes the order in the button visible: if it
        // set the code after the after-pick event, the name just filled in would be lost.
        medCdFilial.onChange = [this](ui::Control&) {
            edtNmFilial.setText("");
        };
        app.dispatch([&] { form.show(); });
    }

    // Called by each test that needs rows; the table starts empty so that the empty case can be
    // tested.
    void addBranches() {
        database.execute(
            "INSERT INTO FILIAL VALUES ('0001', 'Matriz'), ('0002', 'Filial Sul'), ('0003', 'Norte');");
    }

    // The order of these members matters: the query points to the database and the data source to
    // the query, so each is built after, and destroyed before, what it uses.
    SqliteDatabase database { ":memory:", SqliteDatabase::Mode::ReadWrite };
    TADOIBQuery qryFilial { "qryFilial" };
    data::DataSource dtsFilial { &qryFilial };
    ui::Form& form = app.createForm<ui::Form>("frmFilial");
    ui::Panel& panFilial = form.create<ui::Panel>("panFilial");
    ui::MaskEdit& medCdFilial = form.create<ui::MaskEdit>("medCdFilial");
    TBtnPesquisa& btnFilial = form.create<TBtnPesquisa>("btnFilial");
    ui::Edit& edtNmFilial = form.create<ui::Edit>("edtNmFilial");
    ui::Edit& edtOutro = form.create<ui::Edit>("edtOutro");
    // Record numbers start at 1, so -1 means that the after-pick event did not run.
    int afterPesqRecNo = -1;
};

TEST_F(LookupButtonTest, AnEmptyTableReportsItsTextOnceAndNothingElseRuns) {
    user.click(btnFilial);
    EXPECT_EQ(messageTexts(), (std::vector<std::string> { "Não há filial cadastrada." }));
    EXPECT_EQ(backend.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(qryFilial.active()) << "the button opened its source itself";
    EXPECT_EQ(afterPesqRecNo, -1);
    EXPECT_EQ(app.findComponent("frmBtnPesquisa"), nullptr) << "no pick dialog";
}

TEST_F(LookupButtonTest, APickLeavesTheDataSetOnTheChosenRowAndRunsTheAfterPickEvent) {
    addBranches();
    // The edit starts on a code other than the one picked, so the later 0002 can only come from
    // the pick.
    medCdFilial.setText("0003");
    backend.queueModal([&](ui::Form& dialog) {
        auto& pick = static_cast<TfrmBtnPesquisa&>(dialog);
        EXPECT_EQ(pick.caption(), "Filial");
        EXPECT_EQ(pick.dbgPesquisa.rowCount(), 3);
        // Grid rows count from 0 and record numbers from 1: row 1 is record 2, the branch 0002.
        user.selectCell(pick.dbgPesquisa, 1, 0);
        user.click(pick.btnOk);
    });
    user.click(btnFilial);
    EXPECT_EQ(qryFilial.recNo(), 2);
    EXPECT_EQ(afterPesqRecNo, 2);
    EXPECT_EQ(medCdFilial.text(), "0002");
    EXPECT_EQ(edtNmFilial.text(), "Filial Sul") << "the code was set before the after-pick event";
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(LookupButtonTest, EnterInTheGridConfirmsTheRow) {
    addBranches();
    backend.queueModal([&](ui::Form& dialog) {
        auto& pick = static_cast<TfrmBtnPesquisa&>(dialog);
        // The cell is in the name column, yet the edit must receive the code; the chosen column
        // does not decide what is written.
        user.selectCell(pick.dbgPesquisa, 2, 1);
        user.pressKey(ui::Key::Return);
    });
    user.click(btnFilial);
    EXPECT_EQ(medCdFilial.text(), "0003");
    EXPECT_EQ(edtNmFilial.text(), "Norte");
}

TEST_F(LookupButtonTest, DoubleClickPicksTheRowAndPageKeysMoveAPage) {
    addBranches();
    backend.queueModal([&](ui::Form& dialog) {
        auto& pick = static_cast<TfrmBtnPesquisa&>(dialog);
        // With three rows a page down stops at record 3 and a page up returns to record 1, so
        // neither key runs past the ends.
        user.pressKey(ui::Key::PageDown);
        EXPECT_EQ(qryFilial.recNo(), 3); // a page holds more rows than there are
        user.pressKey(ui::Key::PageUp);
        EXPECT_EQ(qryFilial.recNo(), 1);
        user.selectCell(pick.dbgPesquisa, 1, 1);
        user.doubleClick(pick.dbgPesquisa);
    });
    user.click(btnFilial);
    EXPECT_EQ(medCdFilial.text(), "0002");
    EXPECT_EQ(afterPesqRecNo, 2);
}

TEST_F(LookupButtonTest, TabReachesTheButtonsAndEscapeCancels) {
    addBranches();
    medCdFilial.setText("0001");
    std::vector<std::string> focused;
    backend.queueModal([&](ui::Form& dialog) {
        auto& pick = static_cast<TfrmBtnPesquisa&>(dialog);
        user.selectCell(pick.dbgPesquisa, 2, 0);
        // Three Tabs go from the grid to btnOk, to btnCancelar and back to the grid, so the order
        // is a ring. Shift+Tab from the grid then steps backwards to btnCancelar.
        for (int i = 0; i < 3; ++i) {
            user.pressKey(ui::Key::Tab);
            focused.push_back(dialog.activeControl()->name());
        }
        user.pressKey(ui::Key::Tab, ui::Modifier::Shift);
        focused.push_back(dialog.activeControl()->name());
        user.pressKey(ui::Key::Escape);
    });
    user.click(btnFilial);
    EXPECT_EQ(focused, (std::vector<std::string> { "btnOk", "btnCancelar", "dbgPesquisa", "btnCancelar" }));
    // The dialog was left on the third row, so record 1 here shows that Escape put the cursor
    // back.
    EXPECT_EQ(qryFilial.recNo(), 1);
    EXPECT_EQ(afterPesqRecNo, -1);
    EXPECT_EQ(medCdFilial.text(), "0001");
}

TEST_F(LookupButtonTest, ACancelledPickPutsTheDataSetBackAndRunsNothing) {
    addBranches();
    medCdFilial.setText("0001");
    backend.queueModal([&](ui::Form& dialog) {
        auto& pick = static_cast<TfrmBtnPesquisa&>(dialog);
        // Moves away from the starting row first; otherwise restoring the position could not be
        // told from doing nothing.
        user.selectCell(pick.dbgPesquisa, 2, 0);
        user.click(pick.btnCancelar);
    });
    user.click(btnFilial);
    EXPECT_EQ(qryFilial.recNo(), 1);
    EXPECT_EQ(afterPesqRecNo, -1);
    EXPECT_EQ(medCdFilial.text(), "0001");
}

TEST_F(LookupButtonTest, TheClickLeavesTheFocusInTheCodeField) {
    addBranches();
    int exits = 0;
    // The exit check of a required field, made to fail whenever it runs. If the click on the
    // button took the focus from the edit, the user would get this error before being able to look
    // up a code.
    medCdFilial.onExit = [&](ui::Control&) {
        ++exits;
        throw std::runtime_error("Filial deve ser informada.");
    };
    user.focus(medCdFilial);
    // OK without choosing a cell takes the row the dialog opens on, the first one, which is why
    // the empty edit ends with 0001.
    backend.queueModal([&](ui::Form& dialog) { user.click(static_cast<TfrmBtnPesquisa&>(dialog).btnOk); });
    user.click(btnFilial);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(medCdFilial.text(), "0001");
    EXPECT_EQ(form.activeControl(), &medCdFilial);
}

} // namespace
} // namespace pqv::framework
