/*
 * Builds two sample windows in code and records what happens on the first as strings in `trace`.
 * The constructors parent, place and wire controls that their member initialisers have already
 * created. Handlers append an entry when they run, so a test acts on the form and compares the
 * entries and their order with what it expects. Entries pile up until a test clears them. Setting
 * `refuseExit` makes leaving the code edit fail with an exception after the attempt is recorded.
 */
#include "DemoForm.h"

#include "toolkit/data/Abort.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::skin::test {

DemoForm::DemoForm() {
    setCaption("Demonstração");
    setBounds({ 10, 10, 640, 420 });

    panMenu.setParent(this);
    panMenu.setAlign(ui::Align::Top);
    panMenu.setBounds({ 0, 0, 640, 34 });
    sbtFiltro.setParent(&panMenu);
    sbtFiltro.setBounds({ 4, 2, 30, 30 });
    sbtFiltro.setHint("Filtrar");
    sbtFiltro.onClick = [this](ui::Control& sender) {
        sbtFiltroClick(sender);
    };
    sbtApagar.setParent(&panMenu);
    sbtApagar.setBounds({ 36, 2, 30, 30 });
    sbtApagar.setHint("Apagar avaliação");
    // Starts disabled but with its handler attached, so a test can enable it and see the click
    // recorded.
    sbtApagar.setEnabled(false);
    sbtApagar.onClick = [this](ui::Control&) {
        trace.push_back("sbtApagarClick");
    };

    lblCodigo.setParent(this);
    lblCodigo.setCaption("&Código");
    lblCodigo.setFontBold(true);
    lblCodigo.setBounds({ 8, 44, 60, 16 });
    // The accelerator in the caption, Alt+C, then leads to the edit, as a label takes no input
    // itself.
    lblCodigo.setFocusControl(&edtCodigo);
    edtCodigo.setParent(this);
    edtCodigo.setBounds({ 70, 42, 100, 21 });
    edtCodigo.setMaxLength(6);
    edtCodigo.onExit = [this](ui::Control& sender) {
        edtCodigoExit(sender);
    };
    // The entry carries the text after the change: typing "12" gives "edtCodigoChange:1" and then
    // "edtCodigoChange:12".
    edtCodigo.onChange = [this](ui::Control& sender) {
        trace.push_back("edtCodigoChange:" + static_cast<ui::Edit&>(sender).text());
    };
    edtNome.setParent(this);
    edtNome.setBounds({ 180, 42, 200, 21 });
    medFilial.setParent(this);
    medFilial.setBounds({ 390, 42, 50, 21 });
    // Four digit positions, with blanks shown as spaces: typing 1 and 2 gives "12  ", still four
    // characters wide.
    medFilial.setEditMask("9999;0; ");
    chbPendente.setParent(this);
    chbPendente.setCaption("Pendente");
    chbPendente.setBounds({ 450, 42, 100, 21 });
    chbPendente.onClick = [this](ui::Control&) {
        trace.push_back("chbPendenteClick");
    };

    pgcPadrao.setParent(this);
    pgcPadrao.setAlign(ui::Align::Bottom);
    pgcPadrao.setBounds({ 0, 80, 640, 300 });
    tshPadrao.setParent(&pgcPadrao);
    tshPadrao.setCaption("Orçamento");
    tshPesquisa.setParent(&pgcPadrao);
    tshPesquisa.setCaption("Pesquisa");
    // The grid is on the other page, so a test must switch pages before it can click a cell.
    pgcPadrao.setActivePage(&tshPadrao);
    pgcPadrao.onChange = [this](ui::Control&) {
        trace.push_back("pgcPadraoChange");
    };

    cdsResposta.addField("CDINDICADOR", data::FieldType::Integer);
    cdsResposta.addField("DSRESPOSTA", data::FieldType::Text, 20);
    cdsResposta.createDataSet();
    // Gives codes 1 to 3, all with "Regular", so a test can tell the rows apart by code and sees a
    // changed answer at once.
    for (int i = 1; i <= 3; ++i) {
        cdsResposta.append();
        cdsResposta.fieldByName("CDINDICADOR").setAsInteger(i);
        cdsResposta.fieldByName("DSRESPOSTA").setAsString("Regular");
        cdsResposta.post();
    }
    // The loop leaves the cursor on the last row added; tests expect to start on the first.
    cdsResposta.first();
    dbgPesquisa.setParent(&tshPesquisa);
    dbgPesquisa.setAlign(ui::Align::Client);
    dbgPesquisa.setDataSource(&dtsResposta);
    ui::GridColumn& code = dbgPesquisa.addColumn("CDINDICADOR");
    code.setTitle("Indicador");
    code.setReadOnly(true);
    ui::GridColumn& answer = dbgPesquisa.addColumn("DSRESPOSTA");
    answer.setTitle("Resposta");
    answer.setWidth(160);
    answer.setPickList({ "Ótimo", "Bom", "Regular", "Ruim" });
    // These handlers are attached after the rows are filled, so the trace starts without entries
    // from the filling.
    cdsResposta.beforeEdit = [this](data::DataSet&) {
        trace.push_back("beforeEdit");
    };
    cdsResposta.afterEdit = [this](data::DataSet&) {
        trace.push_back("afterEdit");
    };
    cdsResposta.fieldByName("DSRESPOSTA").onChange = [this](data::Field& field) {
        trace.push_back("DSRESPOSTA.onChange:" + field.asString());
    };

    setMenu(&mnuMenu);
    mnuManutencao.setCaption("&Manutenção");
    mnuMenu.add(mnuManutencao);
    mnuFiltrar.setCaption("&Filtrar");
    mnuFiltrar.setShortCut(ui::shortCut('L', ui::Modifier::Ctrl));
    // The handler wants a control as its sender, and a menu item is passed here, so the button
    // stands in for it. Button and menu item thus leave the same trace entry.
    mnuFiltrar.onClick = [this](ui::MenuItem&) {
        sbtFiltroClick(sbtFiltro);
    };
    mnuManutencao.add(mnuFiltrar);
    mnuApagar.setCaption("&Apagar avaliação");
    mnuApagar.setShortCut(ui::shortCut('D', ui::Modifier::Ctrl));
    mnuApagar.setEnabled(false);
    mnuApagar.onClick = [this](ui::MenuItem&) {
        trace.push_back("mnuApagarClick");
    };
    mnuManutencao.add(mnuApagar);
}

void DemoForm::sbtFiltroClick(ui::Control&) {
    trace.push_back("sbtFiltroClick");
}

// Records the attempt before deciding, so refused exits count too: two refusals leave two entries.
void DemoForm::edtCodigoExit(ui::Control&) {
    trace.push_back("edtCodigoExit");
    if (refuseExit)
        throw data::Abort();
}

DemoDialog::DemoDialog() {
    setFormStyle(ui::FormStyle::Dialog);
    setCaption("Diálogo");
    setBounds({ 0, 0, 320, 160 });
    edtTexto.setParent(this);
    edtTexto.setBounds({ 10, 10, 200, 21 });
    btnOk.setParent(this);
    btnOk.setCaption("&OK");
    btnOk.setBounds({ 60, 60, 75, 25 });
    // The result is set on the button itself, so no onClick handler is needed to close the dialog.
    btnOk.setModalResult(ui::ModalResult::Ok);
    btnCancelar.setParent(this);
    btnCancelar.setCaption("&Cancelar");
    btnCancelar.setBounds({ 150, 60, 75, 25 });
    btnCancelar.setModalResult(ui::ModalResult::Cancel);
}

} // namespace pqv::skin::test
