// The base form's record commands as this screen has them: re-read the list, edit the survey, confirm,
// cancel and search.
#include "survey/TfrmPesqSatisf.h"

#include "framework/Procura.h"

namespace pqv::survey {

void TfrmPesqSatisf::sbtVerificarClick(ui::Control&) {
    DadosPesquisa();
    HabilitaBotoes();
}

void TfrmPesqSatisf::sbtAlterarClick(ui::Control&) {
    // Without a row there is nothing to edit: an edit of an empty sheet would start a new row.
    if (pgcPadrao.activePage() == &tshPesquisa && sheetHasRows()) {
        cdsPesqSatisf.edit();
        cdsPesqSatisf.fieldByName("NMRESPINSPEC").focusControl();
    }
    HabilitaBotoes();
}

void TfrmPesqSatisf::sbtConfirmarClick(ui::Control& sender) {
    TfrmPadraoGrid::sbtConfirmarClick(sender);
    if (!sheetHasRows())
        return;
    cdsPesqSatisf.edit();
    cdsPesqSatisf.post();
}

void TfrmPesqSatisf::sbtCancelarClick(ui::Control& sender) {
    TfrmPadraoGrid::sbtCancelarClick(sender);
    HabilitaBotoes();
}

void TfrmPesqSatisf::sbtProcurarClick(ui::Control& sender) {
    if (pgcPadrao.activePage() == &tshPadrao)
        framework::Procura(*dtsOrca.dataSet());
    else
        TfrmPadraoGrid::sbtProcurarClick(sender);
}

} // namespace pqv::survey
