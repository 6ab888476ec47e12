#pragma once

#include "rpc/DateTime.h"
#include "rpc/Variant.h"

#include <string>

namespace pqv::server {

// The fifteen arguments of the quote queries GetOrca and GetOrcaStatusMaiorUm, in the order they are sent.
// The flags are the texts of the filter's Boolean flags: "T" for true, the empty text for false. The
// dates are sent as date-times, everything else as text.
struct QuoteQuery {
    std::string cdFilial;         // 1 branch code
    rpc::DateTime dtIni;          // 2 first event date
    rpc::DateTime dtFim;          // 3 last event date
    std::string dtTodas;          // 4 flag: every event date
    std::string nrOrcamentoDe;    // 5 first quote number
    std::string nrOrcamentoAte;   // 6 last quote number
    std::string nrOrcamentoTodos; // 7 flag: every quote number
    std::string clienteLista;     // 8 client codes, separated by commas
    std::string clienteTodos;     // 9 flag: every client
    std::string servicoLista;     // 10 service-type codes
    std::string servicoTodos;     // 11 flag: every service type
    std::string eventoLista;      // 12 event-type codes
    std::string eventoTodos;      // 13 flag: every event type
    std::string status;           // 14 survey statuses wanted, one digit each ("1", "12", "2")
    std::string unusedFlag;       // 15 a flag the screen always sends false; the server ignores it

    rpc::VariantArray arguments() const {
        return { cdFilial,         dtIni,        dtFim,        dtTodas,      nrOrcamentoDe, nrOrcamentoAte,
                 nrOrcamentoTodos, clienteLista, clienteTodos, servicoLista, servicoTodos,  eventoLista,
                 eventoTodos,      status,       unusedFlag };
    }
};

} // namespace pqv::server
