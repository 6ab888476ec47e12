/*
 * Implements a demo form that loads survey answers through a modal filter dialog, and the dialog
 * itself. The constructors build the control tree and connect events to the handlers below.
 * Confirming the dialog makes sbtFiltroClick fill the data set and enable the answer page, which
 * starts disabled. Failed checks and a dismissed dialog end the running operation with
 * data::Abort, so the steps after them are skipped. The erase and export buttons only report the
 * choice in lblStatus.
 */
#include "DemoForm.h"

#include "toolkit/data/Abort.h"
#include "toolkit/data/PacketBuilder.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::ui::test {

namespace {

// Shows the error and ends the operation silently, as the screen's own checks do.
[[noreturn]] void showErrorAndAbort(const std::string& text) {
    messageDlg(text, MessageKind::Error, { MessageButton::Ok });
    throw data::Abort();
}

} // namespace

DemoFilterForm::DemoFilterForm() {
    setFormStyle(FormStyle::Dialog);
    setCaption("Filtro");
    chbPendente.setParent(this);
    chbPendente.setCaption("Pendente");
    // One status is checked from the start, so confirming right away passes the check in
    // sbtConfirmaClick.
    chbPendente.setChecked(true);
    chbFechada.setParent(this);
    chbFechada.setCaption("Fechada");
    sbtConfirma.setParent(this);
    sbtConfirma.setHint("Confirmar");
    sbtConfirma.onClick = [this](Control& sender) {
        sbtConfirmaClick(sender);
    };
    sbtCancela.setParent(this);
    sbtCancela.setHint("Cancelar");
    sbtCancela.onClick = [this](Control&) {
        close();
    };
    onClose = [](Form&, CloseAction& action) {
        // The form frees itself on closing, so a caller must not touch its reference once
        // showModal has returned.
        action = CloseAction::Free;
    };
}

void DemoFilterForm::sbtConfirmaClick(Control&) {
    if (!chbPendente.checked() && !chbFechada.checked()) {
        // The focus is set before the error helper, which throws and never returns. The modal
        // result then stays unset, and the dialog remains open for a correction.
        chbPendente.setFocus();
        showErrorAndAbort("Status da pesquisa deve ser informado.");
    }
    setModalResult(ModalResult::Ok);
}

DemoForm::DemoForm() {
    setCaption("Demonstração");
    // loadAnswers builds its packet with the same four names, types and sizes; change both places
    // together.
    cdsPesquisa.addField("CDINSPECAO", data::FieldType::Text, 4).setDisplayLabel("Código");
    cdsPesquisa.addField("NMINSPECAO", data::FieldType::Text, 40);
    cdsPesquisa.addField("NMRESPINSPEC", data::FieldType::Text, 20);
    cdsPesquisa.addField("TXRESPINSAUD", data::FieldType::Text, 200);

    panFilial.setParent(this);
    panFilial.setAlign(Align::Top);
    lblFilial.setParent(&panFilial);
    lblFilial.setCaption("Filial");
    lblFilial.setFontBold(true);
    lblFilial.setFocusControl(&medCdFilial);
    medCdFilial.setParent(&panFilial);
    medCdFilial.setEditMask("9999;0; ");
    medCdFilial.setTabStop(false);
    medCdFilial.setColor(colors::InfoBackground);
    medCdFilial.onExit = [this](Control& sender) {
        medCdFilialExit(sender);
    };
    medCdFilial.onChange = [this](Control& sender) {
        medCdFilialChange(sender);
    };
    edtNmFilial.setParent(&panFilial);
    edtNmFilial.setEnabled(false);

    sbtFiltro.setParent(this);
    sbtFiltro.setHint("Filtrar");
    sbtFiltro.onClick = [this](Control& sender) {
        sbtFiltroClick(sender);
    };
    sbtApagar.setParent(this);
    sbtApagar.setHint("Apagar avaliação");
    sbtApagar.onClick = [this](Control& sender) {
        sbtApagarClick(sender);
    };
    sbtExportar.setParent(this);
    sbtExportar.setHint("Exportar respostas");
    sbtExportar.onClick = [this](Control& sender) {
        sbtExportarClick(sender);
    };
    lblStatus.setParent(this);

    pgcPadrao.setParent(this);
    tshPadrao.setParent(&pgcPadrao);
    tshPadrao.setCaption("Orçamento");
    edtBusca.setParent(&tshPadrao);
    tshPesquisa.setParent(&pgcPadrao);
    tshPesquisa.setCaption("Pesquisa");
    // Stays disabled until sbtFiltroClick has loaded answers.
    tshPesquisa.setEnabled(false);
    dbgPesquisa.setParent(&tshPesquisa);
    dbgPesquisa.setDataSource(&dtsPesquisa);
    dbgPesquisa.setOption(GridOption::Indicator, false);
    dbgPesquisa.addColumn("CDINSPECAO").setTitle("Código");
    dbgPesquisa.addColumn("NMINSPECAO").setReadOnly(true);
    GridColumn& answerColumn = dbgPesquisa.addColumn("NMRESPINSPEC");
    answerColumn.setTitle("Avaliação");
    answerColumn.setWidth(120);
    // Answers are chosen only from the pick list; Insert never adds a row.
    dbgPesquisa.onKeyPress = [](Control&, char32_t& ch) {
        // Zero swallows the character, so typing in the grid cannot put free text into a cell.
        ch = 0;
    };
    dbgPesquisa.onKeyDown = [](Control&, int& key, ShiftState) {
        if (key == Key::Insert)
            key = 0;
    };
    dreObservacao.setParent(&tshPesquisa);
    dreObservacao.setDataSource(&dtsPesquisa);
    dreObservacao.setDataField("TXRESPINSAUD");

    setMenu(&mnuMenu);
    mnuMenu.add(mnuManutencao);
    mnuManutencao.setCaption("&Manutenção");
    mnuManutencao.add(mnuFiltrar);
    mnuFiltrar.setCaption("Filtrar");
    mnuFiltrar.setShortCut(shortCut('L', Modifier::Ctrl));
    mnuFiltrar.onClick = [this](MenuItem&) {
        // Runs the same handler as the button, so both ways in behave alike; the handler does not
        // use its sender argument.
        sbtFiltroClick(sbtFiltro);
    };
}

DemoForm::~DemoForm() {
    // The grid and the memo point to dtsPesquisa, a member of this class. Members are destroyed
    // after this body but before the base class, so the controls have to go first, while the
    // source and data set still exist.
    destroyComponents();
}

void DemoForm::medCdFilialChange(Control&) {
    // The name belongs to the code as it was; clearing it on a change keeps a new code from
    // standing beside an old name until the exit handler looks it up.
    edtNmFilial.setText("");
}

void DemoForm::medCdFilialExit(Control&) {
    const std::string code = medCdFilial.text();
    // An untouched code may come as blanks rather than as an empty text; both find no other
    // character and count as missing. "0001" passes and gives "Matriz", while "0003" ends in the
    // second error.
    if (code.find_first_not_of(' ') == std::string::npos)
        showErrorAndAbort("Filial deve ser informada.");
    if (code == "0001")
        edtNmFilial.setText("Matriz");
    else if (code == "0002")
        edtNmFilial.setText("Filial Sul");
    else
        showErrorAndAbort("Filial não cadastrada.");
}

// With closed true the rows come with answers and the grid cannot be edited; with false the
// answers are blank and editing is on.
void DemoForm::loadAnswers(bool closed) {
    // The answers come "from the server": the busy animation runs meanwhile.
    auto& app = Application::instance();
    app.setBusyAnimation(true);
    data::PacketBuilder builder({ { "CDINSPECAO", data::FieldType::Text, 4 },
                                  { "NMINSPECAO", data::FieldType::Text, 40 },
                                  { "NMRESPINSPEC", data::FieldType::Text, 20 },
                                  { "TXRESPINSAUD", data::FieldType::Text, 200 } });
    builder.appendRow({ "0001", "Pontualidade", closed ? "Bom" : "", "" });
    builder.appendRow({ "0002", "Cardápio", closed ? "Ótimo" : "", "" });
    cdsPesquisa.setData(builder.finish());
    // Finds the column by its field, so reordering the grid's columns does not send the pick list
    // to the wrong one.
    GridColumn& answer = dbgPesquisa.column(dbgPesquisa.columnOfField("NMRESPINSPEC"));
    answer.setPickList({ "Ruim", "Bom", "Ótimo" });
    dbgPesquisa.setOption(GridOption::Editing, !closed);
    app.setBusyAnimation(false);
}

void DemoForm::sbtFiltroClick(Control&) {
    auto& app = Application::instance();
    app.setCursor(Cursor::HourGlass);
    auto& dialog = app.createForm<DemoFilterForm>("frmFiltroDemo");
    int result = dialog.showModal();
    // Restored before the result is checked, because the Abort below would otherwise leave the
    // hourglass on.
    app.setCursor(Cursor::Default);
    // Leaving here keeps the earlier rows, page state and status text as they were.
    if (result != ModalResult::Ok)
        throw data::Abort();
    // The dialog freed itself; its choice was read before it closed.
    loadAnswers(false);
    tshPesquisa.setEnabled(true);
    lblStatus.setCaption("Filtrado");
    showMessage("Filtro aplicado.");
}

// Nothing is deleted; the handler only shows which button was chosen.
void DemoForm::sbtApagarClick(Control&) {
    int answer = askWithButtons(MessageKind::Confirmation, "Demonstração", "Deseja apagar a avaliação?",
                                { "&Item posicionado", "&Todos itens", "&Cancelar" });
    const char* outcomes[] = { "Item", "Todos" };
    lblStatus.setCaption(answer == 0 || answer == 1 ? outcomes[answer] : "Nada");
}

void DemoForm::sbtExportarClick(Control&) {
    SaveFileRequest request;
    request.caption = "Exportar respostas";
    request.suggestedName = "respostas.xlsx";
    request.filters = { "Pasta de trabalho do Excel (*.xlsx)", "CSV separado por ponto e vírgula (*.csv)" };
    const auto choice = askSaveFile(request);
    // An empty choice means the dialog was cancelled. Otherwise filter is a position in
    // request.filters, so the order of that list decides which description appears.
    lblStatus.setCaption(
        choice ? choice->path + ": " +
                     filterDescription(request.filters[static_cast<std::size_t>(choice->filter)])
               : "Cancelado");
}

} // namespace pqv::ui::test
