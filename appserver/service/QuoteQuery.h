#pragma once

#include <string>

namespace pqv::appserver {

// The fifteen quote-query arguments of GetOrca and GetOrcaStatusMaiorUm, in their order, as the screen
// sends them. Flags are "T" for true and the empty text for false; dates are day counts from
// 30 December 1899.
struct QuoteQuery {
    std::string branchCode;  // 1 CdFilial
    double firstDate { 0 };  // 2 DtIni
    double lastDate { 0 };   // 3 DtFim
    std::string allDates;    // 4 DtTodas
    std::string numberFrom;  // 5 NrOrcamento.De
    std::string numberTo;    // 6 NrOrcamento.Ate
    std::string allNumbers;  // 7 NrOrcamento.Todos
    std::string clientList;  // 8 Cliente.Lista
    std::string allClients;  // 9 Cliente.Todos
    std::string serviceList; // 10 Servico.Lista
    std::string allServices; // 11 Servico.Todos
    std::string eventList;   // 12 Evento.Lista
    std::string allEvents;   // 13 Evento.Todos
    std::string statuses;    // 14 the status string, e.g. "1", "12", "2"
    std::string lastFlag;    // 15 always false; not used
};

} // namespace pqv::appserver
