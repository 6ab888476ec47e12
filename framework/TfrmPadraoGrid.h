#pragma once

#include "framework/TMessages.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/DBNavigator.h"
#include "toolkit/ui/DBText.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/MainMenu.h"
#include "toolkit/ui/MenuItem.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/SpeedButton.h"
#include "toolkit/ui/TabSheet.h"

namespace pqv::framework {

// The base of the host's record screens: a multiple-document child with a toolbar of record commands,
// a page control whose first page holds a grid, a navigator panel, a data source for the record being
// edited, a message table and a print dialog.
//
// Toolbar panMenu, left to right: sbtIncluir (new record), sbtAlterar (edit), sbtExcluir (delete),
// sbtProcurar (search), sbtVerificar (re-read), sbtConfirmar (post), sbtCancelar (cancel the edit),
// sbtImprimir, sbtAjuda, sbtFechar; the screen code lblCodTela at its right. Every command has a menu
// twin (mnuIncluir... in mnuManutencao, mnuImprimir, mnuAjuda and mnuFechar in mnuOperacao) that runs the
// same handler with the button as sender and always carries the button's enabled state.
//
// Handlers are virtual: a derived form replaces one by overriding it and calls the base one where its
// behaviour says so. What the base handlers do, on the data set of dtsPadrao:
// - FormCreate: the first page active, the record commands set from the data set's state (below);
// - FormClose: the window is freed;
// - sbtIncluirClick: appends a row; sbtAlterarClick: puts the row into edit; sbtExcluirClick: asks
//   "Confirma exclusão?" and deletes the row on Sim; sbtProcurarClick: the search (Procura);
//   sbtConfirmarClick: posts a pending edit; sbtCancelarClick: cancels it; sbtFecharClick: closes the form;
//   sbtVerificarClick, sbtImprimirClick and sbtAjudaClick have nothing to do on the base form (re-reading,
//   printing and help are each screen's own);
// - dtsPadraoStateChange: the record commands follow the state: confirm and cancel are enabled exactly
//   while the data set is in edit or insert state; include while it is browsing; edit, delete, search and
//   re-read while it is browsing and has rows.
//
// A derived form adds its own toolbar buttons with addToolButton (they stand before sbtImprimir) and wires
// their menu items with addMenuTwin, or does both with addMaintenanceCommand. A derived form whose own
// members are data sets or data sources that its components use calls destroyComponents() at the start of its
// destructor.
class TfrmPadraoGrid : public ui::Form {
public:
    TfrmPadraoGrid();
    ~TfrmPadraoGrid() override;

    // Handlers (see above).
    virtual void FormCreate(ui::Form& sender);
    virtual void FormClose(ui::Form& sender, ui::CloseAction& action);
    virtual void sbtIncluirClick(ui::Control& sender);
    virtual void sbtAlterarClick(ui::Control& sender);
    virtual void sbtExcluirClick(ui::Control& sender);
    virtual void sbtProcurarClick(ui::Control& sender);
    virtual void sbtVerificarClick(ui::Control& sender);
    virtual void sbtConfirmarClick(ui::Control& sender);
    virtual void sbtCancelarClick(ui::Control& sender);
    virtual void sbtImprimirClick(ui::Control& sender);
    virtual void sbtAjudaClick(ui::Control& sender);
    virtual void sbtFecharClick(ui::Control& sender);
    virtual void dtsPadraoStateChange(data::DataSource& sender);

    // The toolbar.
    ui::Panel& panMenu = create<ui::Panel>("panMenu");
    ui::SpeedButton& sbtIncluir = create<ui::SpeedButton>("sbtIncluir");
    ui::SpeedButton& sbtAlterar = create<ui::SpeedButton>("sbtAlterar");
    ui::SpeedButton& sbtExcluir = create<ui::SpeedButton>("sbtExcluir");
    ui::SpeedButton& sbtProcurar = create<ui::SpeedButton>("sbtProcurar");
    ui::SpeedButton& sbtVerificar = create<ui::SpeedButton>("sbtVerificar");
    ui::SpeedButton& sbtConfirmar = create<ui::SpeedButton>("sbtConfirmar");
    ui::SpeedButton& sbtCancelar = create<ui::SpeedButton>("sbtCancelar");
    ui::SpeedButton& sbtImprimir = create<ui::SpeedButton>("sbtImprimir");
    ui::SpeedButton& sbtAjuda = create<ui::SpeedButton>("sbtAjuda");
    ui::SpeedButton& sbtFechar = create<ui::SpeedButton>("sbtFechar");
    ui::Label& lblCodTela = create<ui::Label>("lblCodTela");

    // The menu and the commands' twins.
    ui::MainMenu& mnuMenu = create<ui::MainMenu>("mnuMenu");
    ui::MenuItem& mnuOperacao = create<ui::MenuItem>("mnuOperacao");
    ui::MenuItem& mnuImprimir = create<ui::MenuItem>("mnuImprimir");
    ui::MenuItem& mnuAjuda = create<ui::MenuItem>("mnuAjuda");
    ui::MenuItem& mnuSeparadorFechar = create<ui::MenuItem>("mnuSeparadorFechar");
    ui::MenuItem& mnuFechar = create<ui::MenuItem>("mnuFechar");
    ui::MenuItem& mnuManutencao = create<ui::MenuItem>("mnuManutencao");
    ui::MenuItem& mnuIncluir = create<ui::MenuItem>("mnuIncluir");
    ui::MenuItem& mnuAlterar = create<ui::MenuItem>("mnuAlterar");
    ui::MenuItem& mnuExcluir = create<ui::MenuItem>("mnuExcluir");
    ui::MenuItem& mnuProcurar = create<ui::MenuItem>("mnuProcurar");
    ui::MenuItem& mnuVerificar = create<ui::MenuItem>("mnuVerificar");
    ui::MenuItem& mnuConfirmar = create<ui::MenuItem>("mnuConfirmar");
    ui::MenuItem& mnuCancelar = create<ui::MenuItem>("mnuCancelar");

    // The pages, the grid and the navigator panel.
    ui::PageControl& pgcPadrao = create<ui::PageControl>("pgcPadrao");
    ui::TabSheet& tshPadrao = create<ui::TabSheet>("tshPadrao");
    ui::DBGrid& dbgPadrao = create<ui::DBGrid>("dbgPadrao");
    ui::Panel& panNavigator = create<ui::Panel>("panNavigator");
    ui::DBText& dbtNome = create<ui::DBText>("dbtNome");
    ui::DBNavigator& dbnPadrao = create<ui::DBNavigator>("dbnPadrao");

    // The record being edited, the message table and the print dialog.
    data::DataSource dtsPadrao;
    TMessages& msgPadrao = create<TMessages>("msgPadrao");
    ui::Component& prdImprimir = create<ui::Component>("prdImprimir");

protected:
    // Puts a toolbar button of the derived form into panMenu, before sbtImprimir, sbtAjuda and sbtFechar.
    void addToolButton(ui::SpeedButton& button);
    // Makes the item the button's menu twin: its click runs the button's click handler with the button as
    // sender, and it takes the button's enabled state now and whenever that changes.
    void addMenuTwin(ui::SpeedButton& button, ui::MenuItem& item);
    // A command of the derived form: the button with its hint and glyph on the toolbar (addToolButton), and
    // its twin, with its caption and short cut, at the end of mnuManutencao (addMenuTwin).
    void addMaintenanceCommand(ui::SpeedButton& button, const char* hint, const char* glyph,
                               ui::MenuItem& twin, const char* caption, int shortCut);
    // The base rule of the record commands (see dtsPadraoStateChange).
    void updateRecordCommands();

private:
    void layoutToolbar();
};

} // namespace pqv::framework
