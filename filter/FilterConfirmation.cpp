// Confirmation: the checks of the criteria, in their order, and the writing of the filter record.
#include "filter/TfrmFiltroPesqSatisf.h"

#include "framework/MensErro.h"
#include "framework/TextRoutines.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::filter {

using framework::Ajusta;
using framework::EmptyString;
using framework::MensErro;

void TfrmFiltroPesqSatisf::sbtConfirmaClick(ui::Control&) {
    Vd_DtEvento();
    Vd_Intervalo();
    Vd_Lista();
    Vd_Status();

    // Adjusting the first number copies it into the last before the last is adjusted.
    medDeIntervalo.setText(Ajusta(medDeIntervalo.text(), storedNumberWidth));
    medAteIntervalo.setText(Ajusta(medAteIntervalo.text(), storedNumberWidth));

    Filtro.NrOrcamento.Todos = EmptyString(medDeIntervalo.text());
    Filtro.NrOrcamento.De = medDeIntervalo.text();
    Filtro.NrOrcamento.Ate = medAteIntervalo.text();
    Filtro.DtTodas = EmptyString(depDeEvento.text());
    Filtro.DtIni = depDeEvento.GetDate();
    Filtro.DtFim = depAteEvento.GetDate();
    // The lists go in whatever "Todos" says: the flag decides, the list is kept for the next time.
    Filtro.Evento = { rbtTEvento.checked(), stEvento };
    Filtro.Servico = { rbtTServico.checked(), stServico };
    Filtro.Cliente = { rbtTCliente.checked(), stCliente };
    Filtro.Pendente = chbPendente.checked();
    Filtro.Fechada = chbFechada.checked();

    setModalResult(ui::ModalResult::Ok);
}

void TfrmFiltroPesqSatisf::Vd_DtEvento() {
    depDeEvento.CheckValidDate();
    depAteEvento.CheckValidDate();
    const bool noFirst = EmptyString(depDeEvento.text());
    const bool noLast = EmptyString(depAteEvento.text());
    if (noFirst && !noLast) {
        depDeEvento.setFocus();
        MensErro(msgPadrao.Msg("DTEVEINI_N_INF"), true);
    }
    if (!noFirst && noLast) {
        depAteEvento.setFocus();
        MensErro(msgPadrao.Msg("DTEVEFIN_N_INF"), true);
    }
    if (!noFirst && !noLast && depAteEvento.GetDate() < depDeEvento.GetDate()) {
        depDeEvento.setFocus();
        MensErro(msgPadrao.Msg("DTEVEINI>DTEVEFIN"), true);
    }
}

void TfrmFiltroPesqSatisf::Vd_Intervalo() {
    const bool noFirst = EmptyString(medDeIntervalo.text());
    const bool noLast = EmptyString(medAteIntervalo.text());
    if (noFirst && !noLast) {
        medDeIntervalo.setFocus();
        MensErro(msgPadrao.Msg("NRINI"), true);
    }
    if (!noFirst && noLast) {
        medAteIntervalo.setFocus();
        MensErro(msgPadrao.Msg("NRFIN"), true);
    }
    // Compared in their stored form, so that a last number not yet adjusted ("9") is not taken for a
    // greater one than an adjusted first ("0000000010").
    if (!noFirst && !noLast &&
        Ajusta(medDeIntervalo.text(), storedNumberWidth) >
            Ajusta(medAteIntervalo.text(), storedNumberWidth)) {
        medDeIntervalo.setFocus();
        MensErro(msgPadrao.Msg("NRINI>NRFIN"), true);
    }
}

void TfrmFiltroPesqSatisf::Vd_Lista() {
    const ListCriterion criteria[] = { cliente(), servico(), evento() };
    auto missing = [](const ListCriterion& criterion) {
        return criterion.lista.checked() && EmptyString(criterion.list);
    };
    const char* key = nullptr;
    if (missing(criteria[0]))
        key = "LCliente";
    else if (missing(criteria[1]))
        key = "LServico";
    else if (missing(criteria[2]))
        key = "LEvento";
    if (!key)
        return;
    try {
        MensErro(msgPadrao.Msg(key), true);
    } catch (...) {
        // Every "Lista" still without a list takes the focus in turn; the last of them keeps it.
        for (const ListCriterion& criterion : criteria) {
            if (missing(criterion))
                criterion.lista.setFocus();
        }
        throw;
    }
}

void TfrmFiltroPesqSatisf::Vd_Status() {
    if (chbPendente.checked() || chbFechada.checked())
        return;
    try {
        MensErro(msgPadrao.Msg("STATUS_N_INF"), true);
    } catch (...) {
        chbPendente.setFocus();
        throw;
    }
}

} // namespace pqv::filter
