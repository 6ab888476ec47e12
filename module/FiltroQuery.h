#pragma once

#include "data/SurveyStatus.h"
#include "module/Filtro.h"
#include "server/QuoteQuery.h"

#include <string>

namespace pqv::module {

// The survey statuses the filter asks for, one digit each.
inline std::string statusString(const TFiltro& filtro) {
    std::string status;
    if (filtro.Pendente)
        status += data::SurveyStatus::Pending;
    if (filtro.Fechada)
        status += data::SurveyStatus::Closed;
    if (filtro.Concluida)
        status += data::SurveyStatus::Concluded;
    return status;
}

// The fifteen arguments of the quote query. Every list, bound and date goes too when its flag says that
// there is no restriction: the flag decides.
inline server::QuoteQuery quoteQuery(const TFiltro& filtro, std::string status) {
    server::QuoteQuery query;
    query.cdFilial = filtro.CdFilial;
    query.dtIni = rpc::DateTime { filtro.DtIni };
    query.dtFim = rpc::DateTime { filtro.DtFim };
    query.dtTodas = bost(filtro.DtTodas);
    query.nrOrcamentoDe = filtro.NrOrcamento.De;
    query.nrOrcamentoAte = filtro.NrOrcamento.Ate;
    query.nrOrcamentoTodos = bost(filtro.NrOrcamento.Todos);
    query.clienteLista = filtro.Cliente.Lista;
    query.clienteTodos = bost(filtro.Cliente.Todos);
    query.servicoLista = filtro.Servico.Lista;
    query.servicoTodos = bost(filtro.Servico.Todos);
    query.eventoLista = filtro.Evento.Lista;
    query.eventoTodos = bost(filtro.Evento.Todos);
    query.status = std::move(status);
    query.unusedFlag = bost(false);
    return query;
}

} // namespace pqv::module
