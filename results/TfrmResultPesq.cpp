/*
 * Builds the survey results screen, ties it to its server connection and keeps its commands in
 * step with the rows loaded. The constructor sets up the tables first, then the commands, the
 * branch panel and the pages, and last the server object that works over the connection.
 * FormCreate opens that connection and resets the shared filter so that it restricts nothing;
 * FormClose disconnects. The navigator and the indicator name follow cdsResultado through
 * dtsPadrao, whose state changes decide whether export and print are enabled.
 */
#include "results/TfrmResultPesq.h"

#include "framework/Morvane.h"
#include "results/ResultTrendPage.h"
#include "results/ResultUnitState.h"
#include "server/RemoteSurveyServer.h"
#include "toolkit/ui/Color.h"

namespace pqv::results {

namespace {

// Menu shortcuts: Ctrl plus the letter.
constexpr int ctrl(char letter) {
    // The letter must be a capital: 'L' is 0x4C, so ctrl('L') gives 0x404C, while 'l' would give
    // another code, 0x406C.
    return 0x4000 + letter;
}

// The static lives inside the function, so it is built on first use and can be set from another
// unit's start-up code whatever the initialisation order. Every form shares it.
ResultServerFactory& serverFactory() {
    static ResultServerFactory factory;
    return factory;
}

} // namespace

// Call this before creating the form: the factory is consulted once, in the constructor, so a form
// already open keeps its server. An empty function brings back the default server.
void setResultServerFactory(ResultServerFactory factory) {
    serverFactory() = std::move(factory);
}

TfrmResultPesq::TfrmResultPesq() {
    setCaption("Resultados da Pesquisa");
    lblCodTela.setCaption("PQV31410");
    sbtImprimir.setEnabled(false);
    // Room for the grid beside the chart.
    setBounds({ 0, 0, 980, 640 });
    // The tables come before the pages because buildResultPage binds the name text and the
    // navigator to dtsPadrao, which gets its data set in buildTables.
    buildTables();
    buildToolbarAndMenus();
    buildFilterPanels();
    buildResultPage();
    m_trendPage = std::make_unique<ResultTrendPage>(*this);

    netResultPesq.setServerName("pqv31400.rdmPesqSatisf");
    netResultPesq.setThrowException(false);
    netResultPesq.setHost("127.0.0.1");
    // The hook has to be in place before FormCreate calls connect, since it replaces the
    // placeholder host set above with the configured one.
    netResultPesq.beforeConnect = [this](framework::TNetConnection& sender) {
        netResultPesqBeforeConnect(sender);
    };
    // The server object is given the connection itself. m_surveyServer is declared after
    // netResultPesq in the class, so it is destroyed first and does not outlive the connection it
    // was made for.
    m_surveyServer = serverFactory() ? serverFactory()(netResultPesq)
                                     : std::make_unique<server::RemoteSurveyServer>(netResultPesq);
}

// The shared unit is cleared only if it still points at this form, so destroying an old instance
// leaves a newer one registered.
TfrmResultPesq::~TfrmResultPesq() {
    if (resultUnit().frmResultPesq == this) {
        resultUnit().frmResultPesq = nullptr;
        resultUnit().boCriado = false;
    }
    // Both handlers call back into this form. They are detached before anything is torn down, so
    // that no state change or scroll during destruction reaches a half-destroyed object.
    dtsPadrao.onStateChange = nullptr;
    cdsResultado.afterScroll = nullptr;
    // The components refer to the tables and the data sources, which are members: they go first.
    destroyComponents();
}

// Field names are the keys by which the grids and the page builder find the data, so renaming one
// here means renaming it there. The code fields stay in the tables but are hidden: CDINSPECAO and
// CDRESPINSPEC identify the indicator and the answer behind the texts the user sees.
void TfrmResultPesq::buildTables() {
    // Returns the field itself so that a call can go on to hide it, as the code fields do.
    const auto text = [](data::DataSet& dataSet, const char* name, int size,
                         const char* label) -> data::Field& {
        data::Field& field = dataSet.addField(name, data::FieldType::Text, size);
        field.setDisplayLabel(label);
        return field;
    };
    text(cdsResultado, "CDARVINSPEC", 10, "Código").setVisible(false);
    text(cdsResultado, "CDINSPECAO", 10, "Indicador").setVisible(false);
    text(cdsResultado, "NMINSPECAO", 200, "Indicador");
    text(cdsResultado, "CDRESPINSPEC", 5, "Código da resposta").setVisible(false);
    text(cdsResultado, "NMRESPINSPEC", 50, "Resposta");
    cdsResultado.addField("QTRESPOSTA", data::FieldType::Integer).setDisplayLabel("Quantidade");
    cdsResultado.addField("QTSEMRESPOSTA", data::FieldType::Integer).setDisplayLabel("Sem resposta");
    // A calculated field: its text is not loaded with the row but filled in by
    // cdsResultadoCalcFields through the hook set below.
    cdsResultado.addField("PCRESPOSTA", data::FieldType::Text, 10, data::FieldKind::Calculated)
        .setDisplayLabel("Percentual");
    cdsResultado.setReadOnly(true);
    cdsResultado.onCalcFields = [this](data::DataSet& dataSet) {
        cdsResultadoCalcFields(dataSet);
    };
    // Moving to another row runs cdsResultadoAfterScroll, which is how the form learns that the
    // current indicator and answer have changed.
    cdsResultado.afterScroll = [this](data::DataSet& dataSet) {
        cdsResultadoAfterScroll(dataSet);
    };
    dtsPadrao.setDataSet(&cdsResultado);

    text(cdsSituacao, "IDSTATUSAUDI", 1, "Situação");
    cdsSituacao.addField("QTORCAMENTO", data::FieldType::Integer).setDisplayLabel("Orçamentos");

    text(cdsObservacao, "CDFILIAL", 4, "Filial").setVisible(false);
    text(cdsObservacao, "NRORCAEVENTO", 10, "Orçamento");
    text(cdsObservacao, "DTEVENTO", 10, "Data do evento");
    text(cdsObservacao, "CDCLIENTE", 21, "Código do cliente").setVisible(false);
    text(cdsObservacao, "NMFANTCLIE", 50, "Cliente");
    text(cdsObservacao, "CDRESPINSPEC", 5, "Código da resposta").setVisible(false);
    text(cdsObservacao, "NMRESPINSPEC", 50, "Resposta");
    text(cdsObservacao, "TXRESPINSAUD", 200, "Observação");
    text(cdsObservacao, "CDOPERADOR", 12, "Operador");
    cdsObservacao.setReadOnly(true);
}

// One table row describes a command for both its button and its menu twin, so hint, glyph,
// caption, shortcut and handler stay together. A new command needs only a new row.
void TfrmResultPesq::buildToolbarAndMenus() {
    struct Command {
        ui::SpeedButton& button;
        const char* hint;
        const char* glyph;
        ui::MenuItem& twin;
        const char* caption;
        int shortCut;
        void (TfrmResultPesq::*handler)(ui::Control&);
    };
    const Command commands[] = {
        { sbtFiltro, "Filtrar", "filtrar", mnuFiltrar, "Filtrar", ctrl('L'),
          &TfrmResultPesq::sbtFiltroClick },
        { sbtExportar, "Exportar resultados", "export", mnuExportar, "Exportar resultados...", ctrl('E'),
          &TfrmResultPesq::sbtExportarClick },
    };
    for (const Command& command : commands) {
        // The handler is copied into the lambda because the commands array is gone when this
        // method returns; capturing command by reference would leave the click with a dangling
        // reference.
        command.button.onClick = [this, handler = command.handler](ui::Control& sender) {
            (this->*handler)(sender);
        };
        addMaintenanceCommand(command.button, command.hint, command.glyph, command.twin, command.caption,
                              command.shortCut);
    }
}

void TfrmResultPesq::buildFilterPanels() {
    // The cast is written here because Screen is a private base: the conversion is allowed inside
    // this class but not inside make_unique.
    m_branchPanel = std::make_unique<branch::BranchPanel>(
        static_cast<branch::BranchPanel::Screen&>(*this),
        branch::BranchPanel::Parts { *this, panFilial, lblFilial, medCdFilial, btnFilial, edtNmFilial,
                                     qryFilial, qryVd_Filial, msgPadrao, m_firstActivationPending });
    onActivate = [this](ui::Form& sender) {
        m_branchPanel->FormActivate(sender);
    };

    // The status counts share the branch panel, starting 4 units to the right of the width its
    // controls take.
    lblSituacoes.setParent(&panFilial);
    lblSituacoes.setBounds({ branch::BranchPanel::controlsWidth + 4, 9, 520, 13 });
}

void TfrmResultPesq::buildResultPage() {
    // Below the pages, above the navigator: the observations of the chosen indicator and answer.
    panObservacoes.setParent(this);
    panObservacoes.setAlign(ui::Align::Bottom);
    panObservacoes.setBounds({ 0, 400, 980, 190 });
    lblObservacoes.setParent(&panObservacoes);
    lblObservacoes.setAlign(ui::Align::Top);
    lblObservacoes.setFontBold(true);
    lblObservacoes.setBounds({ 0, 0, 980, 18 });
    lblObservacoes.setCaption("Respostas e observações");
    dbgObservacao.setParent(&panObservacoes);
    dbgObservacao.setAlign(ui::Align::Client);
    dbgObservacao.setDataSource(&dtsObservacao);
    dbgObservacao.setReadOnly(true);
    dbgObservacao.setOption(ui::GridOption::Editing, false);
    dbgObservacao.setOption(ui::GridOption::RowSelect, true);

    // The counts on the first page, their chart on the second.
    tshPadrao.setCaption("Resultados");
    tshPadrao.setImageIndex(0);
    dbgPadrao.setReadOnly(true);
    dbgPadrao.setOption(ui::GridOption::Editing, false);
    dbgPadrao.setOption(ui::GridOption::RowSelect, true);
    // The observations below belong to the current row, so its selection stays shown even when the
    // focus is elsewhere.
    dbgPadrao.setOption(ui::GridOption::AlwaysShowSelection, true);
    struct Column {
        ui::DBGrid& grid;
        const char* field;
        int width;
    };
    // Columns appear in each grid in the order listed here. The widths add up to 790 for the
    // counts and 885 for the observations, both within the form's width of 980.
    const Column columns[] = {
        { dbgPadrao, "NMINSPECAO", 380 },       { dbgPadrao, "NMRESPINSPEC", 160 },
        { dbgPadrao, "QTRESPOSTA", 80 },        { dbgPadrao, "PCRESPOSTA", 80 },
        { dbgPadrao, "QTSEMRESPOSTA", 90 },     { dbgObservacao, "NRORCAEVENTO", 85 },
        { dbgObservacao, "DTEVENTO", 90 },      { dbgObservacao, "NMFANTCLIE", 180 },
        { dbgObservacao, "NMRESPINSPEC", 110 }, { dbgObservacao, "TXRESPINSAUD", 330 },
        { dbgObservacao, "CDOPERADOR", 90 },
    };
    for (const Column& column : columns)
        column.grid.addColumn(column.field).setWidth(column.width);

    tshGrafico.setParent(&pgcPadrao);
    tshGrafico.setCaption("Gráfico");
    tshGrafico.setImageIndex(1);
    chtResultado.setParent(&tshGrafico);
    chtResultado.setAlign(ui::Align::Client);
    chtResultado.setTitle("Respostas por indicador");
    // Category and series arrive as plain indexes; m_chartIndicators and m_chartAnswers hold the
    // codes they stand for.
    chtResultado.onChooseBar = [this](ui::Chart& sender, int category, int series) {
        chtResultadoChooseBar(sender, category, series);
    };

    dbtNome.setDataSource(&dtsPadrao);
    dbtNome.setDataField("NMINSPECAO");
    dbnPadrao.setDataSource(&dtsPadrao);
    // The counts are read-only: their navigator only moves.
    dbnPadrao.setVisibleButtons({ ui::NavigateButton::First, ui::NavigateButton::Prior,
                                  ui::NavigateButton::Next, ui::NavigateButton::Last });
}

// The filter lives in the shared unit and may hold values from an earlier form, so each opening
// resets it to all clients, services, events, budgets and dates, with both pending and closed
// surveys included.
void TfrmResultPesq::FormCreate(ui::Form& sender) {
    TfrmPadraoGrid::FormCreate(sender);
    resultUnit().boCriado = true;
    netResultPesq.connect();
    module::TFiltro& filtro = resultUnit().Filtro;
    filtro.Cliente = { true, "" };
    filtro.Servico = { true, "" };
    filtro.Evento = { true, "" };
    filtro.NrOrcamento.Todos = true;
    filtro.DtTodas = true;
    filtro.Pendente = true;
    filtro.Fechada = true;
    // Marks the coming activation as the first one, which shows the results without opening the
    // filter dialog.
    m_firstActivationPending = true;
    // There are no rows yet; dtsPadraoStateChange switches both commands on once there are some.
    sbtExportar.setEnabled(false);
    sbtImprimir.setEnabled(false);
}

// The shared unit is told the form is no longer created here, at closing, while the pointer to the
// form is left for the destructor to clear.
void TfrmResultPesq::FormClose(ui::Form& sender, ui::CloseAction& action) {
    TfrmPadraoGrid::FormClose(sender, action);
    resultUnit().boCriado = false;
    netResultPesq.disconnect();
}

// The settings are read from the host at connection time rather than in the constructor, so a form
// built earlier still connects with the current ones.
void TfrmResultPesq::netResultPesqBeforeConnect(framework::TNetConnection& sender) {
    sender.setHost(framework::Morvane::WebURL());
    sender.setPort(framework::Morvane::WebPort());
    // The session carries the operator and the secret the host was given for them.
    sender.setOperatorCode(framework::Morvane::Operador());
    sender.setSecret(framework::Morvane::context().operatorSecret);
}

void TfrmResultPesq::dtsPadraoStateChange(data::DataSource&) {
    updateRecordCommands();
    // Emptiness is asked only of an open table. A filter that finds nothing leaves the table open
    // but empty, and both commands stay off.
    const bool hasRows = cdsResultado.active() && !cdsResultado.isEmpty();
    sbtExportar.setEnabled(hasRows);
    sbtImprimir.setEnabled(hasRows);
}

} // namespace pqv::results
