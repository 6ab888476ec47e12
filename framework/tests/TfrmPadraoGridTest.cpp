/*
 * Tests the base grid form through a small derived screen that has three rows of data and one
 * extra command. The fixture creates and shows the screen, then the tests click buttons, choose
 * menu items or press keys and check what happened. Handlers write to a shared trace, which shows
 * which handler ran, for which sender and in what order. Tests clear the trace before the action
 * they examine, because creation and data set changes add entries of their own. Dialogs and
 * questions are answered from a queue that must be filled before the triggering click.
 */
#include "framework/TfrmPadraoGrid.h"
#include "framework/TfrmProcura.h"

#include "FrameworkUiFixture.h"
#include "TestTables.h"
#include "toolkit/ui/Key.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::framework {
namespace {

// A screen built on the base form: its data set behind dtsPadrao, one command of its own, and every
// handler replaced by one that notes the call and runs the base handler.
class TfrmTeste : public TfrmPadraoGrid {
public:
    // The rows are loaded before the data set is attached to dtsPadrao, so the form first sees it
    // with its data in place. The extra command is then added the way a screen would do it: a tool
    // button, a menu item, and addMenuTwin to tie the two together.
    TfrmTeste() {
        setCaption("Teste");
        lblCodTela.setCaption("TST00001");
        test::loadTextRows(cdsTeste, { { "CODIGO", 4 }, { "NOME", 30 } },
                           { { "0001", "Primeiro" }, { "0002", "Segundo" }, { "0003", "Terceiro" } });
        dtsPadrao.setDataSet(&cdsTeste);
        sbtFiltro.setHint("Filtrar");
        // This command has no base handler, so the lambda only records the call. It uses the same
        // "handler:sender" form as note, which lets the tests check it like the built-in commands.
        sbtFiltro.onClick = [this](ui::Control& sender) {
            trace.push_back("sbtFiltroClick:" + sender.name());
        };
        addToolButton(sbtFiltro);
        mnuFiltrar.setCaption("Filtrar");
        // TheTwinsShortcutRunsTheHandler reaches this item with Ctrl+L, so a change here needs the
        // same change there.
        mnuFiltrar.setShortCut(16460);
        mnuManutencao.add(mnuFiltrar);
        addMenuTwin(sbtFiltro, mnuFiltrar);
    }
    // Members of this class are destroyed before the base class destructor runs, yet dtsPadrao in
    // the base still points to cdsTeste. Destroying the components here, while cdsTeste and trace
    // still exist, keeps them from outliving what they use.
    ~TfrmTeste() override { destroyComponents(); }

    void FormCreate(ui::Form& sender) override {
        note("FormCreate", sender, [&] { TfrmPadraoGrid::FormCreate(sender); });
    }
    // The action is passed on by reference, so whatever the base handler decides about closing
    // reaches the caller.
    void FormClose(ui::Form& sender, ui::CloseAction& action) override {
        note("FormClose", sender, [&] { TfrmPadraoGrid::FormClose(sender, action); });
    }
    void sbtIncluirClick(ui::Control& s) override {
        note("sbtIncluirClick", s, [&] { TfrmPadraoGrid::sbtIncluirClick(s); });
    }
    void sbtAlterarClick(ui::Control& s) override {
        note("sbtAlterarClick", s, [&] { TfrmPadraoGrid::sbtAlterarClick(s); });
    }
    void sbtExcluirClick(ui::Control& s) override {
        note("sbtExcluirClick", s, [&] { TfrmPadraoGrid::sbtExcluirClick(s); });
    }
    void sbtProcurarClick(ui::Control& s) override {
        note("sbtProcurarClick", s, [&] { TfrmPadraoGrid::sbtProcurarClick(s); });
    }
    void sbtVerificarClick(ui::Control& s) override {
        note("sbtVerificarClick", s, [&] { TfrmPadraoGrid::sbtVerificarClick(s); });
    }
    // This handler adds a second entry once the base call is over. ConfirmPostsAndCancelRestores
    // reads it as the last entry of the trace to show that derived code runs with the row already
    // posted.
    void sbtConfirmarClick(ui::Control& s) override {
        note("sbtConfirmarClick", s, [&] { TfrmPadraoGrid::sbtConfirmarClick(s); });
        // The base step has run: the row is posted by now.
        trace.push_back(std::string("after base confirm: ") +
                        (cdsTeste.state() == data::DataSetState::Browse ? "browse" : "editing"));
    }
    void sbtCancelarClick(ui::Control& s) override {
        note("sbtCancelarClick", s, [&] { TfrmPadraoGrid::sbtCancelarClick(s); });
    }
    void sbtImprimirClick(ui::Control& s) override {
        note("sbtImprimirClick", s, [&] { TfrmPadraoGrid::sbtImprimirClick(s); });
    }
    void sbtAjudaClick(ui::Control& s) override {
        note("sbtAjudaClick", s, [&] { TfrmPadraoGrid::sbtAjudaClick(s); });
    }
    void sbtFecharClick(ui::Control& s) override {
        note("sbtFecharClick", s, [&] { TfrmPadraoGrid::sbtFecharClick(s); });
    }
    // Unlike the click handlers, this one records after the base call and without a sender name.
    // Its entries can land between or after those of a command, which is why tests pick the first
    // or last entry and do not compare the whole trace.
    void dtsPadraoStateChange(data::DataSource& s) override {
        TfrmPadraoGrid::dtsPadraoStateChange(s);
        trace.push_back("dtsPadraoStateChange");
    }

    data::DataSet cdsTeste { "cdsTeste" };
    ui::SpeedButton& sbtFiltro = create<ui::SpeedButton>("sbtFiltro");
    ui::MenuItem& mnuFiltrar = create<ui::MenuItem>("mnuFiltrar");
    std::vector<std::string> trace;

private:
    // The entry is written before the base handler runs. A command therefore comes ahead of any
    // state change it causes, and closing the form leaves nothing to write afterwards. Sender is a
    // template parameter because both forms and controls are passed in.
    template <typename Sender, typename Base>
    void note(const char* handler, Sender& sender, Base base) {
        trace.push_back(std::string(handler) + ":" + sender.name());
        base();
    }
};

class BaseFormTest : public test::FrameworkUiFixture {
protected:
    // The form member is already created when this body runs; showing it is the only step left.
    BaseFormTest() {
        app.dispatch([&] { form.show(); });
    }

    // An unknown name throws with the name in the message, so a misspelt command ends the test at
    // once instead of passing on a null pointer.
    ui::SpeedButton& button(const std::string& name) {
        auto* found = form.findComponent<ui::SpeedButton>(name);
        if (!found)
            throw std::logic_error("no button " + name);
        return *found;
    }
    ui::MenuItem& menuItem(const std::string& name) {
        auto* found = form.findComponent<ui::MenuItem>(name);
        if (!found)
            throw std::logic_error("no menu item " + name);
        return *found;
    }
    // Names come back in the fixed order of this list, not in toolbar order, so tests can compare
    // the result directly with a literal vector.
    std::vector<std::string> enabledRecordCommands() {
        std::vector<std::string> names;
        for (const char* name : { "sbtIncluir", "sbtAlterar", "sbtExcluir", "sbtProcurar", "sbtVerificar",
                                  "sbtConfirmar", "sbtCancelar" }) {
            if (button(name).enabled())
                names.push_back(name);
        }
        return names;
    }

    TfrmTeste& form = app.createForm<TfrmTeste>("frmTeste");
};

TEST_F(BaseFormTest, HasTheComponentsDerivedFormsRelyOn) {
    for (const char* name :
         { "panMenu", "lblCodTela", "pgcPadrao", "tshPadrao", "dbgPadrao", "panNavigator", "dbtNome",
           "dbnPadrao", "msgPadrao", "prdImprimir", "mnuMenu", "mnuOperacao", "mnuManutencao" })
        EXPECT_NE(form.findComponent(name), nullptr) << name;
    EXPECT_EQ(form.formStyle(), ui::FormStyle::MdiChild);
    EXPECT_EQ(form.menu(), &form.mnuMenu);
    EXPECT_EQ(form.pgcPadrao.activePage(), &form.tshPadrao);
    EXPECT_EQ(form.dbgPadrao.dataSource(), &form.dtsPadrao);
    // The trace has not been cleared yet, so it still holds the entries from creation. The whole
    // trace is searched because the position of this entry among them does not matter.
    EXPECT_NE(std::find(form.trace.begin(), form.trace.end(), "FormCreate:frmTeste"), form.trace.end())
        << "the derived creation handler ran";
}

TEST_F(BaseFormTest, ToolbarOrderPutsTheScreensButtonsBeforePrintHelpAndClose) {
    std::vector<std::string> order;
    // The code label sits in the same panel as the buttons, so it is left out before the order is
    // compared.
    for (ui::Control* child : form.panMenu.children()) {
        if (child != &form.lblCodTela)
            order.push_back(child->name());
    }
    EXPECT_EQ(order, (std::vector<std::string> { "sbtIncluir", "sbtAlterar", "sbtExcluir", "sbtProcurar",
                                                 "sbtVerificar", "sbtConfirmar", "sbtCancelar", "sbtFiltro",
                                                 "sbtImprimir", "sbtAjuda", "sbtFechar" }));
    // Child order alone does not show where a button is drawn, so the left edges are compared too,
    // on both sides of the screen's own button.
    EXPECT_LT(form.sbtCancelar.bounds().left, form.sbtFiltro.bounds().left);
    EXPECT_LT(form.sbtFiltro.bounds().left, form.sbtImprimir.bounds().left);
}

TEST_F(BaseFormTest, EveryTwinSitsInItsMenu) {
    auto names = [](const ui::MenuItem& menu) {
        std::vector<std::string> result;
        for (const ui::MenuItem* item : menu.items())
            result.push_back(item->name());
        return result;
    };
    // mnuFiltrar comes last because the screen's constructor added it after the base form had
    // filled the menu.
    EXPECT_EQ(names(form.mnuManutencao),
              (std::vector<std::string> { "mnuIncluir", "mnuAlterar", "mnuExcluir", "mnuProcurar",
                                          "mnuVerificar", "mnuConfirmar", "mnuCancelar", "mnuFiltrar" }));
    EXPECT_EQ(names(form.mnuOperacao),
              (std::vector<std::string> { "mnuImprimir", "mnuAjuda", "mnuSeparadorFechar", "mnuFechar" }));
    EXPECT_TRUE(form.mnuSeparadorFechar.isSeparator());
}

// Commands whose base handler opens nothing; each row: the command, the data set state it leaves.
TEST_F(BaseFormTest, EveryCommandAndItsMenuTwinRunTheSameHandler) {
    for (const char* command :
         { "Incluir", "Alterar", "Verificar", "Confirmar", "Cancelar", "Imprimir", "Filtro" }) {
        const std::string buttonName = std::string("sbt") + command;
        // The extra command is the one whose two names differ: sbtFiltro pairs with mnuFiltrar,
        // while "Incluir" gives sbtIncluir and mnuIncluir.
        const std::string twinName =
            std::string("mnu") + (std::string(command) == "Filtro" ? "Filtrar" : command);
        // The sender part names the button even when the menu item is chosen: both routes for
        // "Incluir" must give "sbtIncluirClick:sbtIncluir".
        const std::string expected = buttonName + "Click:" + buttonName;
        for (bool throughMenu : { false, true }) {
            // This drops an edit or insert left by the previous pass, so that each command starts
            // from the same state.
            form.cdsTeste.cancel();
            ui::SpeedButton& sbt = button(buttonName);
            // Confirmar and Cancelar are disabled while the data set is only browsing, so the
            // button is enabled by hand. Its menu twin follows, which lets the second route run as
            // well.
            sbt.setEnabled(true);
            form.trace.clear();
            if (throughMenu)
                user.chooseMenu(menuItem(twinName));
            else
                user.click(sbt);
            ASSERT_FALSE(form.trace.empty()) << (throughMenu ? twinName : buttonName);
            // The first entry is checked because a command such as Incluir also changes the data
            // set state, which can add entries behind it.
            EXPECT_EQ(form.trace.front(), expected) << (throughMenu ? twinName : buttonName);
        }
    }
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(BaseFormTest, HelpShowsTheScreensCodeAndName) {
    form.lblCodTela.setCaption("PQV31400");
    form.setCaption("Pesquisa de Satisfação");
    for (bool throughMenu : { false, true }) {
        // The messages of the first pass are cleared so that the count of one holds for the menu
        // route as well.
        backend.clearMessages();
        if (throughMenu)
            user.chooseMenu(menuItem("mnuAjuda"));
        else
            user.click(button("sbtAjuda"));
        ASSERT_EQ(backend.messages().size(), 1u);
        EXPECT_EQ(backend.messages()[0].kind, ui::MessageKind::Information);
        EXPECT_EQ(backend.messages()[0].text, "PQV31400 - Pesquisa de Satisfação");
    }
}

TEST_F(BaseFormTest, ATwinCarriesItsButtonsEnabledState) {
    for (const char* command : { "Incluir", "Alterar", "Excluir", "Procurar", "Verificar", "Confirmar",
                                 "Cancelar", "Imprimir", "Ajuda", "Fechar" }) {
        ui::SpeedButton& sbt = button(std::string("sbt") + command);
        ui::MenuItem& twin = menuItem(std::string("mnu") + command);
        sbt.setEnabled(false);
        EXPECT_FALSE(twin.enabled()) << command;
        form.trace.clear();
        // The list includes Fechar. Its disabled twin must do nothing here, since closing would
        // free the form that the rest of the loop still uses.
        user.chooseMenu(twin);
        EXPECT_TRUE(form.trace.empty()) << "a disabled twin runs nothing: " << command;
        sbt.setEnabled(true);
        EXPECT_TRUE(twin.enabled()) << command;
    }
    form.sbtFiltro.setEnabled(false);
    EXPECT_FALSE(form.mnuFiltrar.enabled()) << "twins of the screen's own buttons too";
}

TEST_F(BaseFormTest, TheTwinsShortcutRunsTheHandler) {
    form.trace.clear();
    user.pressKey('L', ui::Modifier::Ctrl);
    ASSERT_FALSE(form.trace.empty());
    EXPECT_EQ(form.trace.back(), "sbtFiltroClick:sbtFiltro");
}

TEST_F(BaseFormTest, RecordCommandsFollowTheDataSetState) {
    using V = std::vector<std::string>;
    // With three rows loaded and no edit under way, the commands that start something are enabled,
    // and Confirmar and Cancelar are not. During an edit it is the reverse.
    EXPECT_EQ(enabledRecordCommands(),
              (V { "sbtIncluir", "sbtAlterar", "sbtExcluir", "sbtProcurar", "sbtVerificar" }));
    user.click(form.sbtAlterar);
    EXPECT_EQ(form.cdsTeste.state(), data::DataSetState::Edit);
    EXPECT_EQ(enabledRecordCommands(), (V { "sbtConfirmar", "sbtCancelar" }));
    EXPECT_FALSE(form.mnuAlterar.enabled());
    EXPECT_TRUE(form.mnuConfirmar.enabled());
    user.click(form.sbtCancelar);
    EXPECT_EQ(form.cdsTeste.state(), data::DataSetState::Browse);
    EXPECT_EQ(enabledRecordCommands(),
              (V { "sbtIncluir", "sbtAlterar", "sbtExcluir", "sbtProcurar", "sbtVerificar" }));

    // Closing the data set disables all seven commands. Opening it again does not bring back the
    // rows loaded by the constructor, so Alterar, Excluir, Procurar and Verificar stay disabled
    // with no row to work on.
    form.cdsTeste.close();
    EXPECT_EQ(enabledRecordCommands(), V {});
    form.cdsTeste.open();
    EXPECT_EQ(enabledRecordCommands(), (V { "sbtIncluir" })) << "an empty set offers only a new record";
}

TEST_F(BaseFormTest, ConfirmPostsAndCancelRestores) {
    // The first round changes the name and cancels, which must bring back "Primeiro". The second
    // makes the same change and confirms it. A change count of 1 then shows that the cancelled
    // edit left nothing behind.
    user.click(form.sbtAlterar);
    form.cdsTeste.fieldByName("NOME").setAsString("Alterado");
    user.click(form.sbtCancelar);
    EXPECT_EQ(form.cdsTeste.fieldByName("NOME").asString(), "Primeiro");

    user.click(form.sbtAlterar);
    form.cdsTeste.fieldByName("NOME").setAsString("Alterado");
    form.trace.clear();
    user.click(form.sbtConfirmar);
    EXPECT_EQ(form.cdsTeste.fieldByName("NOME").asString(), "Alterado");
    EXPECT_EQ(form.cdsTeste.changeCount(), 1);
    EXPECT_EQ(form.trace.back(), "after base confirm: browse")
        << "the derived handler runs after the base step";
}

TEST_F(BaseFormTest, IncludeAppendsARow) {
    user.click(form.sbtIncluir);
    EXPECT_EQ(form.cdsTeste.state(), data::DataSetState::Insert);
    form.cdsTeste.fieldByName("CODIGO").setAsString("0004");
    user.click(form.sbtConfirmar);
    // Three rows were loaded, so the new one makes four. Record number 4 shows that it was added
    // at the end and is now the current row.
    EXPECT_EQ(form.cdsTeste.recordCount(), 4);
    EXPECT_EQ(form.cdsTeste.recNo(), 4);
}

TEST_F(BaseFormTest, DeleteAsksFirst) {
    // Moving to the second row lets the test see which row is deleted. "Não" keeps all three;
    // "Sim", given through the menu, removes "0002" and leaves "0003" as the current row.
    form.cdsTeste.next();
    backend.queueAnswer("Não");
    user.click(form.sbtExcluir);
    EXPECT_EQ(form.cdsTeste.recordCount(), 3);
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text, "Confirma exclusão?");
    EXPECT_EQ(backend.messages()[0].kind, ui::MessageKind::Confirmation);

    backend.queueAnswer("Sim");
    user.chooseMenu(form.mnuExcluir);
    EXPECT_EQ(form.cdsTeste.recordCount(), 2);
    EXPECT_EQ(form.cdsTeste.fieldByName("CODIGO").asString(), "0003");
}

TEST_F(BaseFormTest, SearchFindsARowOfTheRecordDataSet) {
    // The answer is queued first because the click on sbtProcurar opens the search dialog. The
    // data set starts on row 1, so record number 3 can only be the result of the search.
    backend.queueModal([&](ui::Form& dialog) {
        auto& search = static_cast<TfrmProcura&>(dialog);
        user.type(search.edtTexto, "0003");
        user.click(search.btnOk);
    });
    user.click(form.sbtProcurar);
    EXPECT_EQ(form.cdsTeste.recNo(), 3);
}

// Closing destroys the form, so the fixture's form reference must not be used after the click. The
// check asks the application for the name instead.
TEST_F(BaseFormTest, CloseFreesTheWindow) {
    user.click(form.sbtFechar);
    EXPECT_EQ(app.findComponent("frmTeste"), nullptr);
}

// The menu item that starts the close belongs to the form being freed, so this route is tested
// separately from the button.
TEST_F(BaseFormTest, CloseThroughTheMenuFreesTheWindowToo) {
    user.chooseMenu(form.mnuFechar);
    EXPECT_EQ(app.findComponent("frmTeste"), nullptr);
}

} // namespace
} // namespace pqv::framework
