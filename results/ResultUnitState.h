#pragma once

#include "module/Filtro.h"
#include "module/UnitState.h"

#include <string>

namespace pqv::results {

class TfrmResultPesq;

// State of the survey results unit: it lives as long as the module is loaded and outlives the form. The
// screen has a filter record and a filter dialog of its own, apart from the survey screen's.
struct ResultUnitState {
    module::TFiltro Filtro;
    module::FilterUnitState filterUnit;
    // The last export's file and file type, proposed again by the next one.
    std::string ArquivoExportacao;
    int TipoExportacao = 0;
    TfrmResultPesq* frmResultPesq = nullptr;
    bool boCriado = false; // the form exists
};

ResultUnitState& resultUnit();

} // namespace pqv::results
