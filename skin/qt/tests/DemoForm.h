#pragma once

#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Button.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/MainMenu.h"
#include "toolkit/ui/MaskEdit.h"
#include "toolkit/ui/MenuItem.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/SpeedButton.h"
#include "toolkit/ui/TabSheet.h"

#include <string>
#include <vector>

namespace pqv::skin::test {

// A small form with one control of each kind the tests click: a toolbar with an enabled and a disabled
// button, a menu item with Ctrl+L that runs the first button's handler, two edits (the first can refuse
// to be left), a masked edit, a check box, and a page control whose second page holds a grid over a
// data set with a pick-list column. Handlers write into `trace`.
class DemoForm : public ui::Form {
public:
    DemoForm();

    std::vector<std::string> trace;
    bool refuseExit = false;

    data::DataSet cdsResposta { "cdsResposta" };
    data::DataSource dtsResposta { &cdsResposta };

    ui::Panel& panMenu = create<ui::Panel>("panMenu");
    ui::SpeedButton& sbtFiltro = create<ui::SpeedButton>("sbtFiltro");
    ui::SpeedButton& sbtApagar = create<ui::SpeedButton>("sbtApagar");
    ui::Label& lblCodigo = create<ui::Label>("lblCodigo");
    ui::Edit& edtCodigo = create<ui::Edit>("edtCodigo");
    ui::Edit& edtNome = create<ui::Edit>("edtNome");
    ui::MaskEdit& medFilial = create<ui::MaskEdit>("medFilial");
    ui::CheckBox& chbPendente = create<ui::CheckBox>("chbPendente");
    ui::PageControl& pgcPadrao = create<ui::PageControl>("pgcPadrao");
    ui::TabSheet& tshPadrao = create<ui::TabSheet>("tshPadrao");
    ui::TabSheet& tshPesquisa = create<ui::TabSheet>("tshPesquisa");
    ui::DBGrid& dbgPesquisa = create<ui::DBGrid>("dbgPesquisa");
    ui::MainMenu& mnuMenu = create<ui::MainMenu>("mnuMenu");
    ui::MenuItem& mnuManutencao = create<ui::MenuItem>("mnuManutencao");
    ui::MenuItem& mnuFiltrar = create<ui::MenuItem>("mnuFiltrar");
    ui::MenuItem& mnuApagar = create<ui::MenuItem>("mnuApagar");

private:
    void sbtFiltroClick(ui::Control& sender);
    void edtCodigoExit(ui::Control& sender);
};

// A dialog with OK and Cancel buttons that close it with their modal results.
class DemoDialog : public ui::Form {
public:
    DemoDialog();

    ui::Edit& edtTexto = create<ui::Edit>("edtTexto");
    ui::Button& btnOk = create<ui::Button>("btnOk");
    ui::Button& btnCancelar = create<ui::Button>("btnCancelar");
};

} // namespace pqv::skin::test
