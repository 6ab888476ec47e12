// The dialog's life: creation, the first activation that shows the current criteria, cancel and close.
#include "filter/TfrmFiltroPesqSatisf.h"

#include "toolkit/ui/ModalResult.h"

namespace pqv::filter {

void TfrmFiltroPesqSatisf::FormCreate(ui::Form& sender) {
    TfrmFiltroPadrao::FormCreate(sender);
    boPrimVez = true;
    depDeEvento.setText("");
    depAteEvento.setText("");
    medDeIntervalo.setText("");
    medAteIntervalo.setText("");
}

void TfrmFiltroPesqSatisf::FormActivate(ui::Form&) {
    repaint();
    if (!boPrimVez)
        return; // back from a picker, a message or the options: the user's entries stay
    boPrimVez = false;

    depDeEvento.SetDate(Filtro.DtIni);
    depAteEvento.SetDate(Filtro.DtFim);
    // The first number before the last: setting the first copies it into the last.
    medDeIntervalo.setText(Filtro.NrOrcamento.De);
    medAteIntervalo.setText(Filtro.NrOrcamento.Ate);
    chbPendente.setChecked(Filtro.Pendente);
    chbFechada.setChecked(Filtro.Fechada);

    // Selecting a button runs its click, which enables the picker exactly when "Lista" is selected.
    rbtTEvento.setChecked(Filtro.Evento.Todos);
    stEvento = Filtro.Evento.Lista;
    rbtLEvento.setChecked(!Filtro.Evento.Todos);
    rbtTServico.setChecked(Filtro.Servico.Todos);
    stServico = Filtro.Servico.Lista;
    rbtLServico.setChecked(!Filtro.Servico.Todos);
    rbtTCliente.setChecked(Filtro.Cliente.Todos);
    stCliente = Filtro.Cliente.Lista;
    rbtLCliente.setChecked(!Filtro.Cliente.Todos);
}

void TfrmFiltroPesqSatisf::sbtCancelClick(ui::Control& sender) {
    TfrmFiltroPadrao::sbtCancelClick(sender);
    setModalResult(ui::ModalResult::Cancel);
}

void TfrmFiltroPesqSatisf::FormClose(ui::Form& sender, ui::CloseAction& action) {
    TfrmFiltroPadrao::FormClose(sender, action);
    m_unit.boIdCriado = false;
    action = ui::CloseAction::Free;
}

} // namespace pqv::filter
