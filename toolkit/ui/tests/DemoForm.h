#pragma once

#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/DBMemo.h"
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

namespace pqv::ui::test {

// The small dialog of the demo: two status check boxes, confirm and cancel.
class DemoFilterForm : public Form {
public:
    DemoFilterForm();

    CheckBox& chbPendente = create<CheckBox>("chbPendente");
    CheckBox& chbFechada = create<CheckBox>("chbFechada");
    SpeedButton& sbtConfirma = create<SpeedButton>("sbtConfirma");
    SpeedButton& sbtCancela = create<SpeedButton>("sbtCancela");

private:
    void sbtConfirmaClick(Control& sender);
};

// The demo form of the scenario examples: a branch panel, a filter button and its menu twin that open
// the dialog, a page control whose second page holds an answer grid with a pick list and a memo, an
// erase button that asks with custom buttons, and an export button that asks where to save (and only
// tells what was chosen).
class DemoForm : public Form {
public:
    DemoForm();
    ~DemoForm() override;

    // The answers of the last filtering; "Pendente"/"Fechada" as chosen in the dialog.
    data::DataSet cdsPesquisa { "cdsPesquisa" };
    data::DataSource dtsPesquisa { &cdsPesquisa };

    Panel& panFilial = create<Panel>("panFilial");
    Label& lblFilial = create<Label>("lblFilial");
    MaskEdit& medCdFilial = create<MaskEdit>("medCdFilial");
    Edit& edtNmFilial = create<Edit>("edtNmFilial");
    SpeedButton& sbtFiltro = create<SpeedButton>("sbtFiltro");
    SpeedButton& sbtApagar = create<SpeedButton>("sbtApagar");
    SpeedButton& sbtExportar = create<SpeedButton>("sbtExportar");
    Label& lblStatus = create<Label>("lblStatus");
    PageControl& pgcPadrao = create<PageControl>("pgcPadrao");
    TabSheet& tshPadrao = create<TabSheet>("tshPadrao");
    TabSheet& tshPesquisa = create<TabSheet>("tshPesquisa");
    Edit& edtBusca = create<Edit>("edtBusca");
    DBGrid& dbgPesquisa = create<DBGrid>("dbgPesquisa");
    DBMemo& dreObservacao = create<DBMemo>("dreObservacao");
    MainMenu& mnuMenu = create<MainMenu>("mnuMenu");
    MenuItem& mnuManutencao = create<MenuItem>("mnuManutencao");
    MenuItem& mnuFiltrar = create<MenuItem>("mnuFiltrar");

private:
    void medCdFilialExit(Control& sender);
    void medCdFilialChange(Control& sender);
    void sbtFiltroClick(Control& sender);
    void sbtApagarClick(Control& sender);
    void sbtExportarClick(Control& sender);
    void loadAnswers(bool closed);
};

} // namespace pqv::ui::test
