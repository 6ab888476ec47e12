/*
 * Assembles the record screen and keeps its commands in step with the data set. A click on a
 * button, or on its menu twin, goes through the button's onClick to a virtual handler, which acts
 * on the data set of dtsPadrao. A change of state comes back through onStateChange to
 * updateRecordCommands, which enables or disables the buttons, and each twin copies its button.
 * The handlers therefore do not touch the enabled states themselves. The constructor must parent
 * the toolbar controls before it lays them out, and the destructor must release the components
 * while dtsPadrao still exists.
 */
#include "framework/TfrmPadraoGrid.h"

#include "framework/Procura.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::framework {

namespace {

constexpr int buttonSize = 25;

// One row of the constructor's command table. It holds references to the form's own button and
// menu item, so filling a row creates no control.
struct Command {
    ui::SpeedButton& button;
    const char* hint;
    const char* glyph;
    ui::MenuItem& twin;
    const char* caption;
    void (TfrmPadraoGrid::*handler)(ui::Control&);
};

} // namespace

TfrmPadraoGrid::TfrmPadraoGrid() {
    setFormStyle(ui::FormStyle::MdiChild);
    setBounds({ 0, 0, 747, 418 });

    panMenu.setParent(this);
    panMenu.setAlign(ui::Align::Top);
    panMenu.setBounds({ 0, 0, 747, 31 });
    lblCodTela.setParent(&panMenu);
    lblCodTela.setAlign(ui::Align::Right);
    lblCodTela.setFontBold(true);

    mnuOperacao.setCaption("&Operação");
    mnuManutencao.setCaption("&Manutenção");
    mnuMenu.add(mnuOperacao);
    mnuMenu.add(mnuManutencao);
    setMenu(&mnuMenu);

    // The row order is the toolbar order, because the loop parents the buttons in turn and
    // layoutToolbar walks the children of panMenu. The order in the menus comes from the two lists
    // further down.
    const Command commands[] = {
        { sbtIncluir, "Incluir", "incluir", mnuIncluir, "&Incluir", &TfrmPadraoGrid::sbtIncluirClick },
        { sbtAlterar, "Alterar", "alterar", mnuAlterar, "&Alterar", &TfrmPadraoGrid::sbtAlterarClick },
        { sbtExcluir, "Excluir", "excluir", mnuExcluir, "&Excluir", &TfrmPadraoGrid::sbtExcluirClick },
        { sbtProcurar, "Procurar", "procurar", mnuProcurar, "&Procurar", &TfrmPadraoGrid::sbtProcurarClick },
        { sbtVerificar, "Verificar", "verificar", mnuVerificar, "&Verificar",
          &TfrmPadraoGrid::sbtVerificarClick },
        { sbtConfirmar, "Confirmar", "confirmar", mnuConfirmar, "&Confirmar",
          &TfrmPadraoGrid::sbtConfirmarClick },
        { sbtCancelar, "Cancelar", "cancelar", mnuCancelar, "Ca&ncelar", &TfrmPadraoGrid::sbtCancelarClick },
        { sbtImprimir, "Imprimir", "imprimir", mnuImprimir, "Im&primir", &TfrmPadraoGrid::sbtImprimirClick },
        { sbtAjuda, "Ajuda", "ajuda", mnuAjuda, "Aj&uda", &TfrmPadraoGrid::sbtAjudaClick },
        { sbtFechar, "Fechar", "fechar", mnuFechar, "&Fechar", &TfrmPadraoGrid::sbtFecharClick },
    };
    for (const Command& command : commands) {
        command.button.setParent(&panMenu);
        command.button.setHint(command.hint);
        command.button.setGlyph(command.glyph);
        // The member pointer is copied out because the table is a local of the constructor and is
        // gone when a click comes. Calling through it still dispatches virtually, so an override
        // in a derived form is the one that runs.
        auto handler = command.handler;
        command.button.onClick = [this, handler](ui::Control& sender) {
            (this->*handler)(sender);
        };
        command.twin.setCaption(command.caption);
        addMenuTwin(command.button, command.twin);
    }
    for (ui::MenuItem* item :
         { &mnuIncluir, &mnuAlterar, &mnuExcluir, &mnuProcurar, &mnuVerificar, &mnuConfirmar, &mnuCancelar })
        mnuManutencao.add(*item);
    mnuSeparadorFechar.setCaption("-");
    for (ui::MenuItem* item : { &mnuImprimir, &mnuAjuda, &mnuSeparadorFechar, &mnuFechar })
        mnuOperacao.add(*item);
    layoutToolbar();

    panNavigator.setParent(this);
    panNavigator.setAlign(ui::Align::Bottom);
    panNavigator.setBounds({ 0, 393, 747, 25 });
    dbtNome.setParent(&panNavigator);
    dbtNome.setAlign(ui::Align::Client);
    dbtNome.setDataSource(&dtsPadrao);
    dbnPadrao.setParent(&panNavigator);
    dbnPadrao.setAlign(ui::Align::Right);
    dbnPadrao.setBounds({ 547, 0, 200, 25 });
    dbnPadrao.setDataSource(&dtsPadrao);

    pgcPadrao.setParent(this);
    pgcPadrao.setAlign(ui::Align::Client);
    tshPadrao.setParent(&pgcPadrao);
    pgcPadrao.setActivePage(&tshPadrao);
    dbgPadrao.setParent(&tshPadrao);
    dbgPadrao.setAlign(ui::Align::Client);
    dbgPadrao.setDataSource(&dtsPadrao);

    // These lambdas call virtual methods by name, so a derived form changes the behaviour by
    // overriding and need not assign the events again.
    onCreate = [this](ui::Form& sender) {
        FormCreate(sender);
    };
    onClose = [this](ui::Form& sender, ui::CloseAction& action) {
        FormClose(sender, action);
    };
    dtsPadrao.onStateChange = [this](data::DataSource& sender) {
        dtsPadraoStateChange(sender);
    };
}

TfrmPadraoGrid::~TfrmPadraoGrid() {
    // The event is cleared first, so that a state change during the teardown does not reach a
    // handler of a form half destroyed. The components go next because the grid, the navigator and
    // dbtNome point to dtsPadrao, a member that is destroyed before the ui::Form base.
    dtsPadrao.onStateChange = nullptr;
    destroyComponents();
}

// Places the buttons side by side in child order: the first at 2, the second at 27, the third at
// 52. The screen code label is skipped because it is aligned to the right and takes no slot.
void TfrmPadraoGrid::layoutToolbar() {
    int left = 2;
    for (ui::Control* child : panMenu.children()) {
        if (child == &lblCodTela)
            continue;
        child->setBounds({ left, 3, buttonSize, buttonSize });
        left += buttonSize;
    }
}

void TfrmPadraoGrid::addToolButton(ui::SpeedButton& button) {
    button.setParent(&panMenu);
    // Taking the three closing buttons out and putting them back moves them behind the new one:
    // Imprimir, Ajuda, Fechar, X becomes X, Imprimir, Ajuda, Fechar. The order of this list is the
    // order in which they end up.
    for (ui::SpeedButton* last : { &sbtImprimir, &sbtAjuda, &sbtFechar }) {
        last->setParent(nullptr);
        last->setParent(&panMenu);
    }
    layoutToolbar();
}

// Repeated calls keep their order on the toolbar and in the menu, since each new button goes just
// before sbtImprimir and each twin goes to the end of mnuManutencao.
void TfrmPadraoGrid::addMaintenanceCommand(ui::SpeedButton& button, const char* hint, const char* glyph,
                                           ui::MenuItem& twin, const char* caption, int shortCut) {
    button.setHint(hint);
    button.setGlyph(glyph);
    addToolButton(button);
    twin.setCaption(caption);
    twin.setShortCut(shortCut);
    addMenuTwin(button, twin);
    mnuManutencao.add(twin);
}

void TfrmPadraoGrid::addMenuTwin(ui::SpeedButton& button, ui::MenuItem& item) {
    // The button's handler is looked up at the time of the click, so one assigned after this call
    // is used too, and a button without a handler does nothing.
    item.onClick = [&button](ui::MenuItem&) {
        if (button.onClick)
            button.onClick(button);
    };
    // The state is copied once here because the connection below reports only later changes.
    item.setEnabled(button.enabled());
    int connection = button.changed.connect([&item](ui::Control& sender, ui::ControlChange change) {
        if (change == ui::ControlChange::Enabled)
            item.setEnabled(sender.enabled());
    });
    // Without this disconnection the button would go on notifying an item that no longer exists.
    // The slot uses the button, so the button must still be alive when its item is destroyed.
    item.destroying.connect([&button, connection](ui::Component&) { button.changed.disconnect(connection); });
}

// Derives the seven record commands from the state alone. A writable set that is browsing with no
// rows leaves only sbtIncluir enabled; a read-only one with rows leaves sbtProcurar and
// sbtVerificar; an insert leaves sbtConfirmar and sbtCancelar. In a state that is neither browsing
// nor editing all seven are off.
void TfrmPadraoGrid::updateRecordCommands() {
    const data::DataSet* dataSet = dtsPadrao.dataSet();
    const data::DataSetState state = dtsPadrao.state();
    const bool editing = state == data::DataSetState::Edit || state == data::DataSetState::Insert;
    const bool browsing = state == data::DataSetState::Browse;
    // Browsing is tested first, so isEmpty is not asked of a data set in another state.
    const bool hasRows = browsing && dataSet && !dataSet->isEmpty();
    const bool writable = dataSet && !dataSet->readOnly();
    sbtIncluir.setEnabled(browsing && writable);
    sbtAlterar.setEnabled(hasRows && writable);
    sbtExcluir.setEnabled(hasRows && writable);
    sbtProcurar.setEnabled(hasRows);
    sbtVerificar.setEnabled(hasRows);
    sbtConfirmar.setEnabled(editing);
    sbtCancelar.setEnabled(editing);
}

void TfrmPadraoGrid::FormCreate(ui::Form&) {
    pgcPadrao.setActivePage(&tshPadrao);
    // Sets the commands once at the start, since the data set may not have changed state since the
    // event was wired.
    updateRecordCommands();
}

void TfrmPadraoGrid::FormClose(ui::Form&, ui::CloseAction& action) {
    action = ui::CloseAction::Free;
}

void TfrmPadraoGrid::sbtIncluirClick(ui::Control&) {
    if (data::DataSet* dataSet = dtsPadrao.dataSet())
        dataSet->append();
}

void TfrmPadraoGrid::sbtAlterarClick(ui::Control&) {
    if (data::DataSet* dataSet = dtsPadrao.dataSet())
        dataSet->edit();
}

void TfrmPadraoGrid::sbtExcluirClick(ui::Control&) {
    data::DataSet* dataSet = dtsPadrao.dataSet();
    // Checked before the question, so the user is not asked to confirm a deletion when there is no
    // row to delete.
    if (!dataSet || !dataSet->active() || dataSet->isEmpty())
        return;
    if (ui::messageDlg("Confirma exclusão?", ui::MessageKind::Confirmation,
                       { ui::MessageButton::Yes, ui::MessageButton::No }) == ui::ModalResult::Yes)
        dataSet->deleteRecord();
}

void TfrmPadraoGrid::sbtProcurarClick(ui::Control&) {
    if (data::DataSet* dataSet = dtsPadrao.dataSet())
        Procura(*dataSet);
}

void TfrmPadraoGrid::sbtVerificarClick(ui::Control&) {}

void TfrmPadraoGrid::sbtConfirmarClick(ui::Control&) {
    data::DataSet* dataSet = dtsPadrao.dataSet();
    // Only a pending edit or insert is posted; a call in any other state does nothing.
    if (dataSet &&
        (dataSet->state() == data::DataSetState::Edit || dataSet->state() == data::DataSetState::Insert))
        dataSet->post();
}

void TfrmPadraoGrid::sbtCancelarClick(ui::Control&) {
    if (data::DataSet* dataSet = dtsPadrao.dataSet())
        dataSet->cancel();
}

void TfrmPadraoGrid::sbtImprimirClick(ui::Control&) {}

void TfrmPadraoGrid::sbtAjudaClick(ui::Control&) {
    // The screen says what it is: its code and its name.
    ui::showMessage(lblCodTela.caption() + " - " + caption());
}

void TfrmPadraoGrid::sbtFecharClick(ui::Control&) {
    close();
}

// An override that does not call this one must call updateRecordCommands itself, or the buttons
// keep the state of the previous data set state.
void TfrmPadraoGrid::dtsPadraoStateChange(data::DataSource&) {
    updateRecordCommands();
}

} // namespace pqv::framework
