#pragma once

#include <string>

namespace pqv::module {

// The quote-number range of the filter. De and Ate count only when Todos is false; the filter dialog
// keeps both in their stored ten-character form, blank when not given.
struct TNrOrcamento {
    bool Todos = false;
    std::string De;
    std::string Ate;
};

// A list restriction: Lista (the codes chosen in the picker, as one text) counts only when Todos is
// false; with Todos true it may still hold an earlier pick, which every reader ignores.
struct TLista {
    bool Todos = false;
    std::string Lista;
};
using TCliente = TLista;
using TServico = TLista;
using TEvento = TLista;

// The filter criteria shared by the survey form and the filter dialog: the dialog fills it, the survey
// form adds the branch code and turns it into the arguments of the quote query.
struct TFiltro {
    TNrOrcamento NrOrcamento;
    TCliente Cliente;
    TServico Servico;
    TEvento Evento;
    bool DtTodas = false;
    double DtIni = 0.0; // date-times: days since 30/12/1899
    double DtFim = 0.0;
    bool Pendente = false;
    bool Fechada = false;
    bool Concluida = false; // no control sets it: status "4" is never requested
    std::string CdFilial;
};

// Flags travel to the application server as text: false is the empty text, true is "T".
inline const char* bost(bool flag) {
    return flag ? "T" : "";
}

} // namespace pqv::module
