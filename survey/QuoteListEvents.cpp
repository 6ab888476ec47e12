// The events of the quote list, the branch panel, the command state and the navigation, set when the
// form is built.
#include "survey/TfrmPesqSatisf.h"

namespace pqv::survey {

void TfrmPesqSatisf::connectQuoteListEvents() {
    sbtFiltro.onClick = [this](ui::Control& sender) {
        sbtFiltroClick(sender);
    };
    onActivate = [this](ui::Form& sender) {
        m_branchPanel->FormActivate(sender);
    };
    cdsOrca.onCalcFields = [this](data::DataSet& dataSet) {
        cdsOrcaCalcFields(dataSet);
    };
    cdsOrca.fieldByName("IDSTATUSAUDI").onGetText = [this](data::Field& field, std::string& text,
                                                           bool displayText) {
        cdsOrcaIDSTATUSAUDIGetText(field, text, displayText);
    };
    // An answer being edited is sent before the navigator moves away from its quote; a failed send keeps
    // the quote where it is.
    dbnPadrao.beforeAction = [this](ui::Control&, ui::NavigateButton) {
        postPendingSheetEdit();
    };
    dbnPadrao.onButtonClick = [this](ui::Control& sender, ui::NavigateButton button) {
        dbnPadraoClick(sender, button);
    };
    mnuOrcamento.onClick = [this](ui::MenuItem& sender) {
        mnuOrcamentoClick(sender);
    };
    mnuPesquisa.onClick = [this](ui::MenuItem& sender) {
        mnuPesquisaClick(sender);
    };
}

} // namespace pqv::survey
