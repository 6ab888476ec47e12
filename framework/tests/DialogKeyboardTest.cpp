// The framework's dialogs finished with the keyboard: Enter confirms and Escape cancels in each; the
// options dialog chooses a saved set by its whole row in the list.
#include "framework/TfrmBtnPesquisa.h"
#include "framework/TfrmOpcoesFiltro.h"
#include "framework/TfrmPesquisaLista.h"
#include "framework/TfrmProcura.h"

#include "FrameworkUiFixture.h"
#include "TestTables.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pqv::framework {
namespace {

// Supplies two branches as the data of the dialogs that need a table, and run, which shows a
// dialog and plays the user inside it.
class DialogKeyboardTest : public test::FrameworkUiFixture {
protected:
    DialogKeyboardTest() {
        test::loadTextRows(branches, { { "CDFILIAL", 4 }, { "NMFILIAL", 30 } },
                           { { "0001", "Matriz" }, { "0002", "Filial Sul" } });
    }

    // Shows the dialog modally; `steps` act inside it. Returns the outcome.
    int run(ui::Form& dialog, const std::function<void(ui::Form&)>& steps) {
        // Has to be queued before showModal, which does not return until the dialog is finished;
        // the steps could not act on it afterwards.
        backend.queueModal([&](ui::Form& form) {
            steps(form);
            if (!form.modalFinished())
                ADD_FAILURE() << form.caption() << ": still open";
            // A dialog the steps failed to finish is closed here, after the failure is recorded,
            // so showModal returns and the remaining cases still run.
            if (!form.modalFinished())
                user.closeForm(form);
        });
        int result = 0;
        app.dispatch([&] { result = dialog.showModal(); });
        return result;
    }

    data::DataSet branches { "qryFilial" };
    // Declared after branches, so it is destroyed first, while the data set it points to still
    // exists.
    data::DataSource source { &branches };
};

// Runs each of the five dialogs twice, once per key, on a newly made dialog each time, so nothing
// typed for Enter is still there for Escape.
TEST_F(DialogKeyboardTest, EnterConfirmsAndEscapeCancelsInEveryDialog) {
    struct Case {
        const char* what;
        std::function<ui::Form&()> make;
        std::function<void(ui::UserInput&, ui::Form&)> before; // where the user stands when pressing
    };
    auto nothing = [](ui::UserInput&, ui::Form&) {
    };
    const std::vector<Case> cases {
        { "search", [&]() -> ui::Form& { return app.createForm<TfrmProcura>("frmProcura", branches); },
          [](ui::UserInput& u, ui::Form& f) {
              // The search starts on the first field, CDFILIAL, and "0002" is the code of the
              // second branch. Without a match Enter would bring up a message and leave the dialog
              // open.
              u.type(static_cast<TfrmProcura&>(f).edtTexto, "0002");
          } },
        { "lookup",
          [&]() -> ui::Form& {
              return app.createForm<TfrmBtnPesquisa>("frmBtnPesquisa", branches, "Filial");
          },
          nothing },
        { "list picker",
          [&]() -> ui::Form& {
              return app.createForm<TfrmPesquisaLista>("frmPesquisaLista", branches, "CDFILIAL", "Filiais",
                                                       false, std::vector<std::string> {});
          },
          nothing },
        { "save options",
          [&]() -> ui::Form& {
              return app.createForm<TfrmOpcoesFiltro>("frmOpcoesFiltro", TfrmOpcoesFiltro::Purpose::Save,
                                                      std::vector<std::string> { "Semana" });
          },
          [](ui::UserInput& u, ui::Form& f) {
              // A name that is not among the saved ones, so the case is a plain save and not the
              // replacement of "Semana".
              u.type(static_cast<TfrmOpcoesFiltro&>(f).edtNome, "Mês");
          } },
        { "load options",
          [&]() -> ui::Form& {
              // Nothing is typed or selected in this case: Enter has to confirm the set that is
              // chosen at opening.
              return app.createForm<TfrmOpcoesFiltro>("frmOpcoesFiltro", TfrmOpcoesFiltro::Purpose::Load,
                                                      std::vector<std::string> { "Semana", "Mês" });
          },
          nothing },
    };
    for (const Case& c : cases) {
        for (int key : { ui::Key::Return, ui::Key::Escape }) {
            // Messages pile up in the backend; emptied here, the check after the run speaks of
            // this dialog and key alone.
            backend.clearMessages();
            ui::Form& dialog = c.make();
            const int result = run(dialog, [&](ui::Form& form) {
                c.before(user, form);
                user.pressKey(key);
            });
            EXPECT_EQ(result, key == ui::Key::Return ? ui::ModalResult::Ok : ui::ModalResult::Cancel)
                << c.what << (key == ui::Key::Return ? ": Enter" : ": Escape");
            EXPECT_TRUE(messageTexts().empty()) << c.what;
            // The next round creates a dialog under the same name, so this one goes first. The
            // reference must not be used after this.
            app.destroyComponent(dialog);
        }
    }
}

// Each case opens the list of three sets anew, chooses one in its own way and compares the name
// the dialog returns. A last part opens the same dialog for saving, where the list only fills in
// the name.
TEST_F(DialogKeyboardTest, ASavedSetIsChosenByItsWholeRowInTheList) {
    const std::vector<std::string> saved { "Semana", "Mês corrente", "Clientes ✓" };
    struct Case {
        const char* what;
        std::function<void(ui::UserInput&, TfrmOpcoesFiltro&)> steps;
        std::string chosen;
    };
    const std::vector<Case> cases {
        { "the first set is chosen at opening",
          [](ui::UserInput& u, TfrmOpcoesFiltro& d) { u.click(d.btnOk); }, "Semana" },
        { "a click on a row chooses it",
          [](ui::UserInput& u, TfrmOpcoesFiltro& d) {
              // Rows count from 0, so row 1 is the second set. The name box has to follow the
              // selection before OK is pressed.
              u.selectCell(d.dbgOpcoes, 1, 0);
              EXPECT_EQ(d.edtNome.text(), "Mês corrente");
              u.click(d.btnOk);
          },
          "Mês corrente" },
        { "the arrows go to a row, Enter confirms it",
          [](ui::UserInput& u, TfrmOpcoesFiltro&) {
              // The list has the focus and its first row at opening, so two steps down reach the
              // third set. This is also the name that cannot be shown in full, so the result
              // proves that the saved name is returned and not the text of the cell.
              u.pressKey(ui::Key::Down);
              u.pressKey(ui::Key::Down);
              u.pressKey(ui::Key::Return);
          },
          "Clientes ✓" },
        { "a double-click confirms the row",
          [](ui::UserInput& u, TfrmOpcoesFiltro& d) {
              // The double-click names no row and acts on the current one, so the row is selected
              // first.
              u.selectCell(d.dbgOpcoes, 1, 0);
              u.doubleClick(d.dbgOpcoes);
          },
          "Mês corrente" },
    };
    for (const Case& c : cases) {
        auto& dialog =
            app.createForm<TfrmOpcoesFiltro>("frmOpcoesFiltro", TfrmOpcoesFiltro::Purpose::Load, saved);
        // Before it is shown the dialog has no focused control; the check inside run then finds
        // the focus on the list, so the focus is given on showing.
        EXPECT_EQ(dialog.activeControl(), nullptr);
        const int result = run(dialog, [&](ui::Form& form) {
            auto& options = static_cast<TfrmOpcoesFiltro&>(form);
            EXPECT_EQ(options.activeControl(), &options.dbgOpcoes) << c.what;
            EXPECT_EQ(options.dbgOpcoes.rowCount(), 3) << c.what;
            // A character the screen cannot write shows as "?"; the name chosen is the saved one.
            EXPECT_EQ(options.dbgOpcoes.cellText(2, 0), "Clientes ?") << c.what;
            c.steps(user, options);
        });
        EXPECT_EQ(result, ui::ModalResult::Ok) << c.what;
        // The chosen name is read from the dialog after it closes, which is why it is destroyed
        // only at the end of the round.
        EXPECT_EQ(dialog.chosenName(), c.chosen) << c.what;
        EXPECT_TRUE(messageTexts().empty()) << c.what;
        app.destroyComponent(dialog);
    }

    // To save, the name is typed first; a row clicked gives its name to replace.
    auto& dialog =
        app.createForm<TfrmOpcoesFiltro>("frmOpcoesFiltro", TfrmOpcoesFiltro::Purpose::Save, saved);
    // The result is not compared here, since the checks are inside the steps; run still reports a
    // dialog left open.
    run(dialog, [&](ui::Form&) {
        EXPECT_EQ(dialog.activeControl(), &dialog.edtNome);
        EXPECT_EQ(dialog.edtNome.text(), "");
        // No row is selected beforehand, so the click takes the current row, the first, and its
        // name replaces the empty text.
        user.click(dialog.dbgOpcoes);
        EXPECT_EQ(dialog.edtNome.text(), "Semana");
        user.pressKey(ui::Key::Escape);
    });
    app.destroyComponent(dialog);
}

} // namespace
} // namespace pqv::framework
