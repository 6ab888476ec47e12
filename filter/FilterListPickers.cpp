// The three list criteria: "Todos" or "Lista", and the picker over the local database's lookup table.
#include "filter/TfrmFiltroPesqSatisf.h"

#include "framework/MensErro.h"
#include "framework/PesquisaLista.h"
#include "toolkit/ui/Key.h"

namespace pqv::filter {

namespace {
constexpr int pickerKey = ui::Key::F1 + 8; // F9
}

// Each of these three binds one criterion's button, lookup source, key field, message keys and
// list. Vd_Lista and PesquisaCriterio work on that bundle, so neither repeats its steps per
// criterion.
TfrmFiltroPesqSatisf::ListCriterion TfrmFiltroPesqSatisf::cliente() {
    return { rbtLCliente, dtsCliente, "CDCLIENTE", "CLIENTE", "N_CAD_CLI", stCliente };
}
TfrmFiltroPesqSatisf::ListCriterion TfrmFiltroPesqSatisf::servico() {
    return { rbtLServico, dtsTipoServico, "CDTPSERVEVEN", "SERVICO", "N_CAD_SERV", stServico };
}
TfrmFiltroPesqSatisf::ListCriterion TfrmFiltroPesqSatisf::evento() {
    return { rbtLEvento, dtsTipoEvento, "CDTIPOEVENTO", "EVENTO", "N_CAD_EVE", stEvento };
}

void TfrmFiltroPesqSatisf::rbtTClienteClick(ui::Control&) {
    btpCliente.setEnabled(!rbtTCliente.checked());
}
void TfrmFiltroPesqSatisf::rbtLClienteClick(ui::Control&) {
    btpCliente.setEnabled(rbtLCliente.checked());
}
void TfrmFiltroPesqSatisf::rbtTServicoClick(ui::Control&) {
    btpServico.setEnabled(!rbtTServico.checked());
}
void TfrmFiltroPesqSatisf::rbtLServicoClick(ui::Control&) {
    btpServico.setEnabled(rbtLServico.checked());
}
void TfrmFiltroPesqSatisf::rbtTEventoClick(ui::Control&) {
    btpEvento.setEnabled(!rbtTEvento.checked());
}
void TfrmFiltroPesqSatisf::rbtLEventoClick(ui::Control&) {
    btpEvento.setEnabled(rbtLEvento.checked());
}

void TfrmFiltroPesqSatisf::btpClienteClick(ui::Control&) {
    PesquisaCriterio(cliente());
}
void TfrmFiltroPesqSatisf::btpServicoClick(ui::Control&) {
    PesquisaCriterio(servico());
}
void TfrmFiltroPesqSatisf::btpEventoClick(ui::Control&) {
    PesquisaCriterio(evento());
}

// The key does on the radio button what a click on the picker does, and other keys pass through
// untouched.
void TfrmFiltroPesqSatisf::rbtLClienteKeyDown(ui::Control&, int& key, ui::ShiftState) {
    if (key == pickerKey)
        PesquisaCriterio(cliente());
}
void TfrmFiltroPesqSatisf::rbtLServicoKeyDown(ui::Control&, int& key, ui::ShiftState) {
    if (key == pickerKey)
        PesquisaCriterio(servico());
}
void TfrmFiltroPesqSatisf::rbtLEventoKeyDown(ui::Control&, int& key, ui::ShiftState) {
    if (key == pickerKey)
        PesquisaCriterio(evento());
}

// Lets the user pick codes for one criterion; the result goes into criterion.list, which is the
// dialog's own list and reaches Filtro on confirmation.
void TfrmFiltroPesqSatisf::PesquisaCriterio(const ListCriterion& criterion) {
    // Opened at its first use and kept open while the dialog lives.
    data::DataSet& lookup = *criterion.source.dataSet();
    framework::TADOIBQuery::openDataSet(lookup);
    if (lookup.isEmpty()) {
        // An empty table is reported instead of showing an empty picker. When MensErro throws, the
        // focus goes to the criterion's "Lista" button and the exception travels on, so the picker
        // below is not reached.
        try {
            framework::MensErro(msgPadrao.Msg(criterion.emptyTableKey), true);
        } catch (...) {
            criterion.lista.setFocus();
            throw;
        }
    }
    framework::PesquisaLista(criterion.source, criterion.keyField, msgPadrao.Msg(criterion.titleKey), false,
                             criterion.list);
}

} // namespace pqv::filter
