/*
 * Puts the satisfaction survey screen together and carries it through opening and closing. The
 * constructor declares the tables, builds the toolbar, menus, branch panel and both pages, wires
 * the handlers and prepares the server connection, but does not open it. FormCreate then connects,
 * resets the filter and the unit state that live outside the form, and leaves the quote page
 * showing with its commands off. FormClose sends a pending answer before it disconnects, and the
 * destructor releases the components before the tables they refer to.
 */
#include "survey/TfrmPesqSatisf.h"

#include "data/ScreenTables.h"
#include "framework/Morvane.h"
#include "framework/Procurar.h"
#include "module/UnitState.h"
#include "server/SurveyServer.h"
#include "survey/SurveyServerFactory.h"
#include "toolkit/ui/Color.h"

namespace pqv::survey {

using framework::Morvane::DBPict;
using module::Filtro;
using module::surveyUnit;

namespace {

// Menu shortcuts: Ctrl plus the letter.
constexpr int ctrl(char letter) {
    // The sum depends on the letter's case: ctrl('L') gives 0x404C, while ctrl('l') would give
    // 0x406C, another value. Pass capitals.
    return 0x4000 + letter;
}

// The host's picture kind of indicator codes.
constexpr int indicatorPicture = 12;

} // namespace

TfrmPesqSatisf::TfrmPesqSatisf() {
    setCaption("Pesquisa de Satisfação");
    lblCodTela.setCaption("PQV31400");
    sbtImprimir.setEnabled(false);
    buildTables();
    // The branch panel adds its messages to the table.
    fillMessages();
    buildToolbarAndMenus();
    buildBranchPanel();
    buildQuotePage();
    buildSurveyPage();
    connectQuoteListEvents();
    wireSurveySheet();

    netPesqSatisf.setServerName("pqv31400.rdmPesqSatisf");
    netPesqSatisf.setThrowException(false);
    // This host holds until netPesqSatisfBeforeConnect replaces it with the one configured in
    // Morvane, just before connecting.
    netPesqSatisf.setHost("127.0.0.1");
    netPesqSatisf.beforeConnect = [this](framework::TNetConnection& sender) {
        netPesqSatisfBeforeConnect(sender);
    };
    // surveyServer() dereferences this pointer unchecked, so it must be set before a handler can
    // run. The member is declared after netPesqSatisf and is therefore destroyed before the
    // connection it was made from.
    m_surveyServer = makeSurveyServer(netPesqSatisf);
}

TfrmPesqSatisf::~TfrmPesqSatisf() {
    // The unit's pointer is cleared just when it still names this form, so a pointer to another
    // instance survives.
    if (surveyUnit().frmPesqSatisf == this)
        surveyUnit().frmPesqSatisf = nullptr;
    // The sheet's state changes while its table goes must reach no handler of a form half destroyed.
    dtsPadrao.onStateChange = nullptr;
    // The components refer to the tables and the data sources, which are members: they go first.
    destroyComponents();
}

void TfrmPesqSatisf::buildTables() {
    // The fields are declared before any data exists, because FormCreate already looks up
    // CDARVINSPEC by name while no survey is loaded.
    data::declareOrcaFields(cdsOrca);
    data::declarePesqSatisfFields(cdsPesqSatisf);
    data::declareRespostaFields(cdsResposta);
    dtsPadrao.setDataSet(&cdsPesqSatisf);
}

void TfrmPesqSatisf::buildToolbarAndMenus() {
    // One row ties a toolbar button to its menu twin, so that both are set up from the same entry
    // and a new command needs one line in the table below.
    struct Command {
        ui::SpeedButton& button;
        const char* hint;
        const char* glyph;
        ui::MenuItem& twin;
        const char* caption;
        int shortCut;
    };
    const Command commands[] = {
        { sbtFiltro, "Filtrar", "filtrar", mnuFiltrar, "Filtrar", ctrl('L') },
        { sbtFecharPesq, "Fechar pesquisa", "fechar-pesquisa", mnuFecharPesq, "Fechar pesquisa", ctrl('F') },
        { sbtCanFechaPesq, "Cancelar fechamento da pesquisa", "cancelar-fechamento", mnuCanFechaPesq,
          "Cancelar fechamento da pesquisa", ctrl('S') },
        { sbtApagarAval, "Apagar avaliação", "apagar-avaliacao", mnuApagarAval, "Apagar avaliação",
          ctrl('D') },
    };
    for (const Command& command : commands)
        addMaintenanceCommand(command.button, command.hint, command.glyph, command.twin, command.caption,
                              command.shortCut);

    mnuOrcamento.setCaption("Orçamento");
    mnuPesquisa.setCaption("Pesquisa");
    mnuSeparadorPaginas.setCaption("-");
    // The positions build on each other, including the inserts at 3 and 4 below. The menu ends up
    // as Orçamento, Pesquisa, separator, Enviar pesquisa ao cliente, separator, then whatever it
    // held before. Inserting another item here shifts the later numbers.
    mnuOperacao.insert(0, mnuOrcamento);
    mnuOperacao.insert(1, mnuPesquisa);
    mnuOperacao.insert(2, mnuSeparadorPaginas);
    // The customer's link opens the second group, before printing and help.
    mnuEnviarPesq.setCaption("Enviar pesquisa ao cliente");
    mnuEnviarPesq.setShortCut(ctrl('K'));
    // The commands that FormCreate switches off do not include this one, so it has to start
    // disabled here.
    mnuEnviarPesq.setEnabled(false);
    mnuEnviarPesq.onClick = [this](ui::MenuItem& sender) {
        mnuEnviarPesqClick(sender);
    };
    mnuSeparadorEnvio.setCaption("-");
    mnuOperacao.insert(3, mnuEnviarPesq);
    mnuOperacao.insert(4, mnuSeparadorEnvio);
}

void TfrmPesqSatisf::buildBranchPanel() {
    // The screen interface is a private base, so the conversion must be written here, inside the
    // class. Passing plain *this would leave it to make_unique, which has no access to that base.
    m_branchPanel = std::make_unique<branch::BranchPanel>(
        static_cast<branch::BranchPanel::Screen&>(*this),
        branch::BranchPanel::Parts { *this, panFilial, lblFilial, medCdFilial, btnFilial, edtNmFilial,
                                     qryFilial, qryVd_Filial, msgPadrao, framework::Procurar::boPrimVez });
}

void TfrmPesqSatisf::buildQuotePage() {
    tshPadrao.setCaption("Orçamento");
    tshPadrao.setImageIndex(0);

    dbgPadrao.setDataSource(&dtsOrca);
    dbgPadrao.setReadOnly(true);
    dbgPadrao.setOption(ui::GridOption::Editing, false);
    dbgPadrao.setOption(ui::GridOption::RowSelect, true);
    dbgPadrao.setOption(ui::GridOption::AlwaysShowSelection, true);
    struct Column {
        const char* field;
        const char* title; // empty: the field's label
        int width;
    };
    const Column columns[] = {
        { "NRORCAEVENTO", "", 85 },
        { "DTEVENTO", "Data Evento", 90 },
        { "NMFANTCLIE", "Nome do Cliente", 176 },
        { "NMTIPOEVENTO", "", 138 },
        { "NMTPSERVEVEN", "", 140 },
        { "IDSTATUSAUDI", "Pesquisa", 73 },
    };
    for (const Column& column : columns) {
        ui::GridColumn& added = dbgPadrao.addColumn(column.field);
        if (*column.title)
            added.setTitle(column.title);
        added.setWidth(column.width);
        added.setVisible(true); // shown whether or not the field is
    }

    // The navigator panel follows the quotes.
    dbtNome.setDataSource(&dtsOrca);
    dbtNome.setDataField("NMORCA");
    dbnPadrao.setDataSource(&dtsOrca);
    // The quote list is read-only: its navigator only moves.
    dbnPadrao.setVisibleButtons({ ui::NavigateButton::First, ui::NavigateButton::Prior,
                                  ui::NavigateButton::Next, ui::NavigateButton::Last });
}

void TfrmPesqSatisf::buildSurveyPage() {
    tshPesquisa.setParent(&pgcPadrao);
    tshPesquisa.setCaption("Pesquisa");
    tshPesquisa.setImageIndex(1);

    panFormulario.setParent(&tshPesquisa);
    panFormulario.setAlign(ui::Align::Client);
    panFormulario.setBevelOuter(ui::BevelStyle::Lowered);
    scbFormulario.setParent(&panFormulario);
    scbFormulario.setAlign(ui::Align::Client);
    scbFormulario.setBorderStyle(ui::BorderStyle::None);

    dbgPesquisa.setParent(&scbFormulario);
    dbgPesquisa.setAlign(ui::Align::Top);
    // The blocks are stacked by hand: the grid takes 0 to 165, the caption panel 165 to 183 (165 +
    // 18), and the memo starts at 183. Changing a height means moving the tops below it.
    dbgPesquisa.setBounds({ 0, 0, 735, 165 });
    dbgPesquisa.setBorderStyle(ui::BorderStyle::None);
    dbgPesquisa.setColor(ui::colors::InfoBackground);
    dbgPesquisa.setDataSource(&dtsPadrao);
    for (ui::GridOption option :
         { ui::GridOption::Editing, ui::GridOption::Titles, ui::GridOption::ColumnResize,
           ui::GridOption::ColumnLines, ui::GridOption::RowLines, ui::GridOption::Tabs,
           ui::GridOption::ConfirmDelete, ui::GridOption::CancelOnExit })
        dbgPesquisa.setOption(option, true);
    dbgPesquisa.setOption(ui::GridOption::Indicator, false);
    dbgPesquisa.setOption(ui::GridOption::RowSelect, false);

    ui::GridColumn& code = dbgPesquisa.addColumn("CDARVINSPEC");
    code.setTitle("Código");
    code.setWidth(81);
    ui::GridColumn& description = dbgPesquisa.addColumn("NMINSPECAO");
    description.setTitle("Descrição do Indicador");
    description.setWidth(300);
    description.setReadOnly(true);
    ui::GridColumn& answer = dbgPesquisa.addColumn("NMRESPINSPEC");
    answer.setTitle("Avaliação");
    answer.setWidth(100);
    ui::GridColumn& answerCode = dbgPesquisa.addColumn("CDRESPINSPEC");
    answerCode.setTitle("Avaliação");
    answerCode.setVisible(false);

    panObserv.setParent(&scbFormulario);
    panObserv.setAlign(ui::Align::Top);
    panObserv.setBounds({ 0, 165, 735, 18 });
    lblObservacao.setParent(&panObserv);
    lblObservacao.setCaption("Observação");
    lblObservacao.setFontBold(true);
    lblObservacao.setBounds({ 4, 2, 80, 13 });

    dreObservacao.setParent(&scbFormulario);
    dreObservacao.setAlign(ui::Align::Client);
    dreObservacao.setBounds({ 0, 183, 735, 75 });
    dreObservacao.setBorderStyle(ui::BorderStyle::None);
    // The memo shares its source with the grid, so it shows and edits the observation of the row
    // the grid stands on. Text typed here and an answer picked there belong to the same pending
    // edit.
    dreObservacao.setDataSource(&dtsPadrao);
    dreObservacao.setDataField("TXRESPINSAUD");
}

void TfrmPesqSatisf::fillMessages() {
    // Each line is a key, a bar and the text to show, so "Excl" stands for "Confirma exclusão?".
    // Rewording a text must leave the key and the bar as they are.
    msgPadrao.setLines({
        "Excl|Confirma exclusão?",
        "INDICADOR|Indicador",
        "Pendente|Pendente",
        "Andamento|Fechada",
        "Concluida|Concluída",
        "SUCESSO|Fechamento realizado com sucesso.",
        "Aval_N_Inf|Existe indicador sem resposta cadastrada. Pesquisa não pode ser fechada.",
        "CANC_SUCESSO|Cancelamento realizado com sucesso.",
        "Apagar_Aval|Deseja apagar a avaliação?",
        "P|&Item posicionado",
        "T|&Todos itens",
        "Canc|&Cancelar",
    });
}

void TfrmPesqSatisf::FormCreate(ui::Form& sender) {
    TfrmPadraoGrid::FormCreate(sender);
    // This flag lives outside the form and was handed to the branch panel. Setting it at each
    // opening keeps a value left by an earlier window from counting for this one.
    framework::Procurar::boPrimVez = true;
    surveyUnit().boStCriado = true;
    netPesqSatisf.connect();
    surveyUnit().stOperador = framework::Morvane::Operador();
    data::declarePesqSatisfAuxFields(cdsPesqSatisfAux);
    // The fields must be declared first, since the empty table is created from them.
    cdsPesqSatisfAux.createDataSet();
    // Setting the page from code runs no change event, so no survey is loaded here, while there is
    // no quote yet.
    pgcPadrao.setActivePage(&tshPadrao);

    // Filtro() outlives the form, so the choices of an earlier opening would otherwise carry over
    // into the first filtering. It starts with pending surveys included and closed ones left out.
    Filtro().Servico = { true, "" };
    Filtro().Evento = { true, "" };
    Filtro().Cliente = { true, "" };
    Filtro().Pendente = true;
    Filtro().Fechada = false;

    tshPadrao.setEnabled(true);
    mnuOrcamento.setEnabled(true);
    tshPesquisa.setEnabled(false);
    mnuPesquisa.setEnabled(false);
    for (ui::SpeedButton* button : { &sbtFiltro, &sbtFecharPesq, &sbtCanFechaPesq, &sbtApagarAval })
        button->setEnabled(false);
    // The menu items copy the state of their buttons, so the loop above has to run first. Enabling
    // a button there then carries over to its twin.
    mnuApagarAval.setEnabled(sbtApagarAval.enabled());
    mnuCanFechaPesq.setEnabled(sbtCanFechaPesq.enabled());
    mnuFecharPesq.setEnabled(sbtFecharPesq.enabled());
    mnuFiltrar.setEnabled(sbtFiltro.enabled());

    cdsPesqSatisf.fieldByName("CDARVINSPEC").setEditMask(DBPict(indicatorPicture));
}

void TfrmPesqSatisf::FormClose(ui::Form& sender, ui::CloseAction& action) {
    // An answer still being edited is sent before the window goes; when it cannot be, the window stays.
    postPendingSheetEdit();
    // If the post above raises, nothing from here on runs: the connection stays open and the unit
    // state stays set, so the window can go on working.
    TfrmPadraoGrid::FormClose(sender, action);
    surveyUnit().boStCriado = false;
    netPesqSatisf.disconnect();
    surveyUnit().stOperador.clear();
}

// Reads the settings from the host at connection time, not when the form is built, so a
// reconnection picks up the values that apply then.
void TfrmPesqSatisf::netPesqSatisfBeforeConnect(framework::TNetConnection& sender) {
    sender.setHost(framework::Morvane::WebURL());
    sender.setPort(framework::Morvane::WebPort());
    // The session carries the operator and the secret the host was given for them.
    sender.setOperatorCode(framework::Morvane::Operador());
    sender.setSecret(framework::Morvane::context().operatorSecret);
}

} // namespace pqv::survey
