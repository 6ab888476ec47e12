#include "filter/TfrmFiltroPesqSatisf.h"

#include "toolkit/data/Field.h"
#include "toolkit/ui/Color.h"

namespace pqv::filter {

namespace {

// Group boxes stand in two rows of three inside the criteria group.
constexpr int groupWidth = 164;
constexpr int groupHeight = 74;
constexpr int firstColumn = 8;
// Each column starts one group width plus a gap of 6 after the one before: 8, 178 and 348.
constexpr int secondColumn = firstColumn + groupWidth + 6;
constexpr int thirdColumn = secondColumn + groupWidth + 6;
constexpr int firstRow = 16;
// 16 + 74 + 6 = 96.
constexpr int secondRow = firstRow + groupHeight + 6;

// Gives a group its place, caption and tab order; the size is the same for all six, which the
// column and row constants depend on. The tab orders 0 to 5 run along the first row and then along
// the second.
void placeGroup(ui::GroupBox& group, ui::Control& parent, const char* caption, int left, int top,
                int tabOrder) {
    group.setParent(&parent);
    group.setCaption(caption);
    group.setFontBold(true);
    group.setBounds({ left, top, groupWidth, groupHeight });
    group.setTabOrder(tabOrder);
}

// The label is 13 high and its edit 21, so the offset of 4 centres it: an edit at 18 has its label
// at 22. Its right edge, 10 + 24 = 34, stays clear of the edit at 40.
void placeLabel(ui::Label& label, ui::Control& group, const char* caption, int top, ui::Control& focus) {
    label.setParent(&group);
    label.setCaption(caption);
    label.setBounds({ 10, top + 4, 24, 13 });
    label.setFocusControl(&focus);
}

// Shared by both ends of the date range, so they look and validate alike. The weekday names start
// with Sunday.
void prepareDateEdit(framework::TDateEditPlus& edit, ui::Control& group, int top) {
    edit.setParent(&group);
    edit.setBounds({ 40, top, 90, 21 });
    edit.setValidDateColor(ui::colors::Blue);
    edit.setWeekdayNames({ "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado" });
    edit.setKeepTime(false);
}

// Ten characters is the width of NRORCAEVENTO in the screen's tables, so no longer number can be
// typed.
void prepareNumberEdit(ui::MaskEdit& edit, ui::Control& group, int top) {
    edit.setParent(&group);
    edit.setBounds({ 40, top, 90, 21 });
    edit.setMaxLength(10);
}

// The size a text field takes when its form gives it none.
constexpr int defaultTextSize = 20;

// Returns the new field so that a caller can set more on it, as is done with the display width of
// NMTIPOEVENTO.
data::Field& declareLookupField(framework::TADOIBQuery& query, const char* name, int size,
                                const char* label) {
    data::Field& field = query.addField(name, data::FieldType::Text, size);
    field.setDisplayLabel(label);
    return field;
}

} // namespace

// The caller's filter record and unit state must outlive the form, whose destructor still reaches
// the state. The lists taken from the unit are starting values: the first FormActivate overwrites
// them with those of Filtro.
TfrmFiltroPesqSatisf::TfrmFiltroPesqSatisf(module::TFiltro& filtro, module::FilterUnitState& unit)
    : Filtro(filtro)
    , m_unit(unit)
    , boPrimVez(unit.boPrimVez)
    , stCliente(unit.stCliente)
    , stServico(unit.stServico)
    , stEvento(unit.stEvento) {
    setCaption("Filtro da Pesquisa de Satisfação");
    // Sized from the last column and row: 348 + 164 + 8 + 40 + 8 = 568 wide and 96 + 74 + 40 = 210
    // high. A wider group moves the edge with it.
    setBounds({ 0, 0, thirdColumn + groupWidth + 8 + 40 + 8, secondRow + groupHeight + 40 });

    buildDateGroup();
    buildNumberGroup();
    buildListGroup(grbCliente, "Cliente", thirdColumn, firstRow, 2, rbtTCliente, rbtLCliente, btpCliente);
    buildListGroup(grbTpServico, "Tipo de Serviço", firstColumn, secondRow, 3, rbtTServico, rbtLServico,
                   btpServico);
    buildListGroup(grbTpEvento, "Tipo de Evento", secondColumn, secondRow, 4, rbtTEvento, rbtLEvento,
                   btpEvento);
    buildStatusGroup();
    buildLookupQueries();
    connectHandlers();
    fillMessages();
}

// Withdraws the form from the unit state before anything is taken down, so the state keeps no
// pointer to a destroyed dialog.
TfrmFiltroPesqSatisf::~TfrmFiltroPesqSatisf() {
    // Cleared just when it still points here: FormClose resets boIdCriado while this form exists,
    // so a newer dialog may have taken the place.
    if (m_unit.frmFiltroPesqSatisf == this)
        m_unit.frmFiltroPesqSatisf = nullptr;
    // The pickers refer to the lookup queries, which are members: the components go first.
    destroyComponents();
}

void TfrmFiltroPesqSatisf::buildDateGroup() {
    placeGroup(grbDtEvento, grbFiltroPadrao, "Data do Evento", firstColumn, firstRow, 0);
    placeLabel(lblDeEvento, grbDtEvento, "De", 18, depDeEvento);
    prepareDateEdit(depDeEvento, grbDtEvento, 18);
    placeLabel(lblAteEvento, grbDtEvento, "Até", 44, depAteEvento);
    prepareDateEdit(depAteEvento, grbDtEvento, 44);
}

void TfrmFiltroPesqSatisf::buildNumberGroup() {
    placeGroup(grbOrcamento, grbFiltroPadrao, "Nr. Orçamento", secondColumn, firstRow, 1);
    placeLabel(lblDeIntervalo, grbOrcamento, "De", 18, medDeIntervalo);
    prepareNumberEdit(medDeIntervalo, grbOrcamento, 18);
    placeLabel(lblAteIntervalo, grbOrcamento, "Até", 44, medAteIntervalo);
    prepareNumberEdit(medAteIntervalo, grbOrcamento, 44);
}

void TfrmFiltroPesqSatisf::buildListGroup(ui::GroupBox& group, const char* caption, int left, int top,
                                          int tabOrder, ui::RadioButton& todos, ui::RadioButton& lista,
                                          ui::SpeedButton& picker) {
    placeGroup(group, grbFiltroPadrao, caption, left, top, tabOrder);
    todos.setParent(&group);
    todos.setCaption("Todos");
    todos.setBounds({ 10, 20, 70, 17 });
    todos.setChecked(true);
    lista.setParent(&group);
    lista.setCaption("Lista");
    lista.setBounds({ 10, 44, 70, 17 });
    picker.setParent(&group);
    picker.setHint("Pesquisar");
    picker.setGlyph("lookup");
    picker.setFlat(true);
    picker.setBounds({ 84, 40, 24, 24 });
    picker.setEnabled(false);
    // Tab reaches the picker once "Lista" enables it; Enter or Space opens it, as F9 does.
    picker.setTabFocus(true);
}

void TfrmFiltroPesqSatisf::buildStatusGroup() {
    placeGroup(grbPesquisa, grbFiltroPadrao, "Pesquisa", thirdColumn, secondRow, 5);
    chbPendente.setParent(&grbPesquisa);
    chbPendente.setCaption("Pendente");
    chbPendente.setBounds({ 10, 20, 100, 17 });
    // A starting value that satisfies Vd_Status, which refuses a filter with neither box ticked.
    // FormActivate later sets both boxes from Filtro.
    chbPendente.setChecked(true);
    chbFechada.setParent(&grbPesquisa);
    chbFechada.setCaption("Fechada");
    chbFechada.setBounds({ 10, 44, 100, 17 });
}

// Describes the lookups without opening them; PesquisaCriterio opens each when its picker is first
// used. The field names must match the selected columns, and the code columns are the key fields
// named by cliente(), servico() and evento().
void TfrmFiltroPesqSatisf::buildLookupQueries() {
    qryTipoEvento.setSql(
        { "SELECT ", "  CDTIPOEVENTO, NMTIPOEVENTO", "FROM ", "  TIPOEVENTO", "ORDER BY CDTIPOEVENTO" });
    qryTipoServico.setSql(
        { "SELECT ", "  CDTPSERVEVEN, NMTPSERVEVEN ", "FROM ", "  TIPOSERVEVEN", "ORDER BY CDTPSERVEVEN" });
    qryCliente.setSql({ "SELECT CDCLIENTE, NMFANTCLIE ", "  FROM CLIENTE ", "ORDER BY CDCLIENTE" });

    declareLookupField(qryTipoEvento, "CDTIPOEVENTO", 2, "Código");
    declareLookupField(qryTipoEvento, "NMTIPOEVENTO", 30, "Nome").setDisplayWidth(30);
    declareLookupField(qryTipoServico, "CDTPSERVEVEN", 3, "Código");
    declareLookupField(qryTipoServico, "NMTPSERVEVEN", 30, "Nome");
    declareLookupField(qryCliente, "CDCLIENTE", defaultTextSize, "Código");
    declareLookupField(qryCliente, "NMFANTCLIE", 50, "Nome Fantasia");
}

// Routes the events to the named methods. The lambdas hold this, so they must not be called once
// the form is gone.
void TfrmFiltroPesqSatisf::connectHandlers() {
    onActivate = [this](ui::Form& sender) {
        FormActivate(sender);
    };

    // Connected to every change, not just to typing: setting the first number in code also
    // overwrites the last, so code that sets both must set the first one first.
    medDeIntervalo.onChange = [this](ui::Control& sender) {
        medDeIntervaloChange(sender);
    };
    medDeIntervalo.onExit = [this](ui::Control& sender) {
        medDeIntervaloExit(sender);
    };
    medAteIntervalo.onExit = [this](ui::Control& sender) {
        medAteIntervaloExit(sender);
    };
    depDeEvento.onExit = [this](ui::Control& sender) {
        depDeEventoExit(sender);
    };
    depAteEvento.onExit = [this](ui::Control& sender) {
        depAteEventoExit(sender);
    };

    rbtTCliente.onClick = [this](ui::Control& sender) {
        rbtTClienteClick(sender);
    };
    rbtLCliente.onClick = [this](ui::Control& sender) {
        rbtLClienteClick(sender);
    };
    rbtTServico.onClick = [this](ui::Control& sender) {
        rbtTServicoClick(sender);
    };
    rbtLServico.onClick = [this](ui::Control& sender) {
        rbtLServicoClick(sender);
    };
    rbtTEvento.onClick = [this](ui::Control& sender) {
        rbtTEventoClick(sender);
    };
    rbtLEvento.onClick = [this](ui::Control& sender) {
        rbtLEventoClick(sender);
    };
    btpCliente.onClick = [this](ui::Control& sender) {
        btpClienteClick(sender);
    };
    btpServico.onClick = [this](ui::Control& sender) {
        btpServicoClick(sender);
    };
    btpEvento.onClick = [this](ui::Control& sender) {
        btpEventoClick(sender);
    };
    // The key is passed by reference and handed on as such, so the method works on the caller's
    // value.
    rbtLCliente.onKeyDown = [this](ui::Control& sender, int& key, ui::ShiftState shift) {
        rbtLClienteKeyDown(sender, key, shift);
    };
    rbtLServico.onKeyDown = [this](ui::Control& sender, int& key, ui::ShiftState shift) {
        rbtLServicoKeyDown(sender, key, shift);
    };
    rbtLEvento.onKeyDown = [this](ui::Control& sender, int& key, ui::ShiftState shift) {
        rbtLEventoKeyDown(sender, key, shift);
    };
}

// Each line is a key, a bar and the text that Msg returns for that key. The keys must match the
// literals in the checks and in the list criteria exactly, with ">" being part of the key in
// "NRINI>NRFIN". "CLIENTE" titles the picker, while "LCliente" is the error for a "Lista" without
// entries.
void TfrmFiltroPesqSatisf::fillMessages() {
    msgPadrao.setLines({
        "N_CAD_EVE|Não há tipo de evento cadastrado.",
        "EVENTO|Tipo de Evento",
        "N_CAD_CLI|Não há cliente cadastrado.",
        "CLIENTE|Cliente",
        "LCliente|Cliente deve ser informado.",
        "LEvento|Tipo de evento deve ser informado.",
        "LServico|Tipo de serviço deve ser informado.",
        "STATUS_N_INF   |Status da pesquisa deve ser informado.",
        "SERVICO|Tipo de Serviço",
        "N_CAD_SERV|Não há tipo de serviço cadastrado.",
        "STATUS_N_INF|Status da pesquisa deve ser informado.",
        "DTEVEINI_N_INF|Data inicial do evento deve ser informada.",
        "DTEVEFIN_N_INF|Data final do evento deve ser informada.",
        "DTEVEINI>DTEVEFIN|Data inicial do evento maior que a data final.",
        "NRINI|Número inicial do orçamento deve ser informado.",
        "NRFIM|Número final do orçamento deve ser informado.",
        "NRINI>NRFIN|Número inicial do orçamento maior que o número final.",
        "NRFIN|Número do Orçamento final deve ser informado.",
    });
}

} // namespace pqv::filter
