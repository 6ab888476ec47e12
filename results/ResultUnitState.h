#pragma once

#include "module/Filtro.h"
#include "module/UnitState.h"

namespace pqv::results {

class TfrmResultPesq;

// State of the survey results unit: it lives as long as the module is loaded and outlives the form. The
// screen has a filter record and a filter dialog of its own, apart from the survey screen's.
struct ResultUnitState {
    module::TFiltro Filtro;
    module::FilterUnitState filterUnit;
    TfrmResultPesq* frmResultPesq = nullptr;
    bool boCriado = false; // the form exists
};

ResultUnitState& resultUnit();

} // namespace pqv::results
