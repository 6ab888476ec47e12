// The survey form's creation and close, with the screen's code linked in, so that the shared filter
// record and the unit state can be read.
#include "framework/Morvane.h"
#include "framework/Procurar.h"
#include "module/UnitState.h"
#include "survey/CriaPesqSatisf.h"
#include "survey/TfrmPesqSatisf.h"
#include "tests/support/ServerProcess.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pqv;
using module::Filtro;
using module::surveyUnit;

namespace {

// Creates and closes the survey form the way its host does and reads the shared state around it.
// The fixture starts a server, puts its address and the operator's credentials into the host
// context and opens the form through CriaPesqSatisf. The form is then reached through the unit
// state, which also tells whether one exists. The tests cover what creation resets or keeps, what
// closing releases and what a second opening reuses.
class SurveyFormLifecycle : public ::testing::Test {
protected:
    // The server member is built before this body runs, so its port and operator can be read here.
    // The context must be complete before a form is created, because the form connects with it.
    SurveyFormLifecycle() {
        framework::HostContext context;
        context.serverHost = "127.0.0.1";
        context.serverPort = server.port();
        context.operatorCode = server.operatorCode();
        context.operatorSecret = server.secret();
        // This picture must turn up as the edit mask of the field CDARVINSPEC.
        context.pictures[12] = "99.99.99;0; ";
        framework::Morvane::setContext(context);
        // The unit state outlives a single test, so it is set back here and again in the
        // destructor.
        surveyUnit() = {};
    }
    ~SurveyFormLifecycle() override { surveyUnit() = {}; }

    // Opens through the same entry point each time: it creates the form the first time and brings
    // the existing one back while it is still open.
    survey::TfrmPesqSatisf& open() {
        application.dispatch([] { survey::CriaPesqSatisf(); });
        EXPECT_TRUE(surveyUnit().boStCriado);
        return *surveyUnit().frmPesqSatisf;
    }
    // Closing alone is not enough: the pending releases free the form, so the reference passed in
    // must not be used afterwards.
    void close(survey::TfrmPesqSatisf& form) {
        application.dispatch([&form] { form.close(); });
        application.processReleases();
    }

    // The order matters: the application refers to the backend, so it is declared after it and
    // destroyed before it.
    testsupport::ServerProcess server;
    ui::HeadlessBackend backend;
    ui::Application application { backend };
};

} // namespace

TEST_F(SurveyFormLifecycle, CreationResetsTheListsAndStatusesAndKeepsTheRanges) {
    // The values differ from what creation is expected to set, so that a reset shows as a change
    // and a kept range as the same numbers. Pending and closed start the other way round for that
    // reason.
    Filtro().NrOrcamento = { false, "0000000010", "0000000020" };
    Filtro().DtTodas = false;
    Filtro().DtIni = 46000.0;
    Filtro().DtFim = 46030.0;
    Filtro().Cliente = { false, "123,456" };
    Filtro().Servico = { false, "01" };
    Filtro().Evento = { false, "02" };
    Filtro().Pendente = false;
    Filtro().Fechada = true;
    Filtro().CdFilial = "0002";

    open();
    EXPECT_TRUE(Filtro().Cliente.Todos);
    EXPECT_TRUE(Filtro().Servico.Todos);
    EXPECT_TRUE(Filtro().Evento.Todos);
    EXPECT_EQ(Filtro().Cliente.Lista, "");
    EXPECT_EQ(Filtro().Servico.Lista, "");
    EXPECT_EQ(Filtro().Evento.Lista, "");
    EXPECT_TRUE(Filtro().Pendente);
    EXPECT_FALSE(Filtro().Fechada);
    // The number range keeps its limits and its flag, while the three lists lose their content and
    // return to all.
    EXPECT_EQ(Filtro().NrOrcamento.De, "0000000010");
    EXPECT_EQ(Filtro().NrOrcamento.Ate, "0000000020");
    EXPECT_FALSE(Filtro().NrOrcamento.Todos);
    EXPECT_DOUBLE_EQ(Filtro().DtIni, 46000.0);
    EXPECT_DOUBLE_EQ(Filtro().DtFim, 46030.0);
    EXPECT_EQ(Filtro().CdFilial, "0002");
}

TEST_F(SurveyFormLifecycle, CreationConnectsAndSetsTheInitialState) {
    survey::TfrmPesqSatisf& form = open();
    EXPECT_TRUE(form.netPesqSatisf.connected());
    EXPECT_EQ(form.netPesqSatisf.serverName(), "pqv31400.rdmPesqSatisf");
    EXPECT_EQ(form.netPesqSatisf.port(), server.port());
    // Creation made the first activation pending; showing the form activated it, and that activation
    // (the host does not fix the branch here) completed.
    EXPECT_FALSE(framework::Procurar::boPrimVez);
    // The operator is taken over from the host context at creation; closing the form empties it
    // again.
    EXPECT_EQ(surveyUnit().stOperador, server.operatorCode());
    // The auxiliary dataset is open with its eight fields before any survey has been loaded, and
    // has no rows yet.
    EXPECT_TRUE(form.cdsPesqSatisfAux.active());
    EXPECT_TRUE(form.cdsPesqSatisfAux.isEmpty());
    EXPECT_EQ(form.cdsPesqSatisfAux.fieldCount(), 8);
    EXPECT_EQ(form.pgcPadrao.activePage(), &form.tshPadrao);
    EXPECT_TRUE(form.tshPadrao.enabled());
    EXPECT_TRUE(form.mnuOrcamento.enabled());
    EXPECT_FALSE(form.tshPesquisa.enabled());
    EXPECT_FALSE(form.mnuPesquisa.enabled());
    // Each command exists twice, as a button and as a menu item, and both must be disabled; the
    // second loop checks the menu side.
    for (ui::SpeedButton* button :
         { &form.sbtFiltro, &form.sbtFecharPesq, &form.sbtCanFechaPesq, &form.sbtApagarAval })
        EXPECT_FALSE(button->enabled()) << button->name();
    for (ui::MenuItem* item :
         { &form.mnuFiltrar, &form.mnuFecharPesq, &form.mnuCanFechaPesq, &form.mnuApagarAval })
        EXPECT_FALSE(item->enabled()) << item->name();
    EXPECT_FALSE(form.sbtImprimir.enabled());
    EXPECT_EQ(form.cdsPesqSatisf.fieldByName("CDARVINSPEC").editMask(), "99.99.99;0; ");
    EXPECT_EQ(backend.cursor(), ui::Cursor::Default);
}

TEST_F(SurveyFormLifecycle, CloseDisconnectsClearsTheOperatorAndFreesTheForm) {
    survey::TfrmPesqSatisf& form = open();
    bool connectedAtClose = true;
    // The connection has to be read while the form still exists, so this is done in its close
    // signal. The flag starts as true, so a signal that never comes fails the test.
    form.windowClosed.connect([&](ui::Form&) { connectedAtClose = form.netPesqSatisf.connected(); });
    close(form);
    EXPECT_FALSE(connectedAtClose);
    EXPECT_FALSE(surveyUnit().boStCriado);
    EXPECT_EQ(surveyUnit().stOperador, "");
    EXPECT_EQ(surveyUnit().frmPesqSatisf, nullptr);
    EXPECT_TRUE(application.forms().empty());

    // Opening once more shows that closing left nothing behind that would prevent a new form or a
    // new connection.
    survey::TfrmPesqSatisf& again = open();
    EXPECT_TRUE(again.netPesqSatisf.connected());
}

TEST_F(SurveyFormLifecycle, ComponentsCarryTheirCaptionsHintsAndShortcuts) {
    survey::TfrmPesqSatisf& form = open();
    EXPECT_EQ(form.lblCodTela.caption(), "PQV31400");
    EXPECT_EQ(form.tshPadrao.caption(), "Orçamento");
    EXPECT_EQ(form.tshPesquisa.caption(), "Pesquisa");
    // Pairs a button with its menu item: the button's hint and the item's caption must be the same
    // text, and the shortcut belongs to the item.
    struct Command {
        ui::SpeedButton& button;
        ui::MenuItem& twin;
        const char* hint;
        int shortCut;
    };
    const Command commands[] = {
        { form.sbtFiltro, form.mnuFiltrar, "Filtrar", 16460 },
        { form.sbtFecharPesq, form.mnuFecharPesq, "Fechar pesquisa", 16454 },
        { form.sbtCanFechaPesq, form.mnuCanFechaPesq, "Cancelar fechamento da pesquisa", 16467 },
        { form.sbtApagarAval, form.mnuApagarAval, "Apagar avaliação", 16452 },
    };
    for (const Command& command : commands) {
        EXPECT_EQ(command.button.hint(), command.hint);
        EXPECT_EQ(command.twin.caption(), command.hint);
        EXPECT_EQ(command.twin.shortCut(), command.shortCut) << command.hint;
    }
    // The screen's buttons stand before print, help and close, in their order.
    std::vector<std::string> toolbar;
    for (ui::Control* child : form.panMenu.children())
        toolbar.push_back(child->name());
    const auto first = std::find(toolbar.begin(), toolbar.end(), "sbtFiltro");
    ASSERT_LE(first + 7, toolbar.end());
    // Compares a block of seven names from sbtFiltro on, so buttons placed before it do not affect
    // the result, while an extra one inside the block does.
    const std::vector<std::string> tail(first, first + 7);
    EXPECT_EQ(tail, (std::vector<std::string> { "sbtFiltro", "sbtFecharPesq", "sbtCanFechaPesq",
                                                "sbtApagarAval", "sbtImprimir", "sbtAjuda", "sbtFechar" }));
    // Page items first in the operation menu, the screen's commands last in the maintenance menu.
    EXPECT_EQ(form.mnuOperacao.items().at(0), &form.mnuOrcamento);
    EXPECT_EQ(form.mnuOperacao.items().at(1), &form.mnuPesquisa);
    EXPECT_TRUE(form.mnuOperacao.items().at(2)->isSeparator());
    EXPECT_EQ(form.mnuManutencao.items().back(), &form.mnuApagarAval);
    EXPECT_EQ(form.msgPadrao.Msg("Andamento"), "Fechada");
    EXPECT_EQ(form.msgPadrao.Msg("P"), "&Item posicionado");
    EXPECT_EQ(form.msgPadrao.rows().size(), 14u);
    EXPECT_EQ(form.dbgPadrao.columnCount(), 6);
    EXPECT_EQ(form.dbgPesquisa.columnCount(), 4);
    EXPECT_EQ(form.dbgPadrao.column(0).title(), "Nr. Orçamento");
}

TEST_F(SurveyFormLifecycle, ASecondOpeningBringsTheSameFormBackInItsNormalState) {
    survey::TfrmPesqSatisf& form = open();
    ui::Form& other = application.createForm<ui::Form>("frmOutra");
    application.dispatch([&] {
        // The form is minimized and another one made active first; otherwise the normal state and
        // the focus expected below would hold without the second opening doing anything.
        form.setWindowState(ui::WindowState::Minimized);
        other.show();
    });
    ASSERT_EQ(application.activeForm(), &other);

    survey::TfrmPesqSatisf& again = open();
    EXPECT_EQ(&again, &form);
    EXPECT_EQ(form.windowState(), ui::WindowState::Normal);
    EXPECT_EQ(application.activeForm(), &form);
    const auto forms = application.forms();
    // Looks through the application's whole list as well, because the same reference alone would
    // not rule out a second form created beside it.
    EXPECT_EQ(std::count_if(forms.begin(), forms.end(),
                            [](const ui::Form* open) { return open->name() == "frmPesqSatisf"; }),
              1);
    EXPECT_EQ(backend.cursor(), ui::Cursor::Default);
    // Only the other form is closed here; the survey form stays open until the fixture is torn
    // down.
    application.dispatch([&] { other.close(); });
    application.processReleases();
}

TEST_F(SurveyFormLifecycle, TheSurveyPageHasItsGridAndABorderlessObservationMemo) {
    survey::TfrmPesqSatisf& form = open();
    EXPECT_EQ(form.dbgPesquisa.borderStyle(), ui::BorderStyle::None);
    EXPECT_FALSE(form.dbgPesquisa.hasOption(ui::GridOption::Indicator));
    // Without row selection a single cell can be the current one, as the answer column is when a
    // row is edited.
    EXPECT_FALSE(form.dbgPesquisa.hasOption(ui::GridOption::RowSelect));
    EXPECT_TRUE(form.dbgPesquisa.hasOption(ui::GridOption::Tabs));
    EXPECT_TRUE(form.dbgPesquisa.hasOption(ui::GridOption::CancelOnExit));
    EXPECT_EQ(form.dreObservacao.borderStyle(), ui::BorderStyle::None);
    // The memo is bound to a field, so its text follows the current indicator of the survey.
    EXPECT_EQ(form.dreObservacao.dataField(), "TXRESPINSAUD");
    EXPECT_EQ(form.lblObservacao.caption(), "Observação");
    EXPECT_TRUE(form.lblObservacao.fontBold());
}
