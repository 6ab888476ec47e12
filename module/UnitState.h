#pragma once

#include "module/Filtro.h"

#include <string>

namespace pqv::survey {
class TfrmPesqSatisf;
}
namespace pqv::filter {
class TfrmFiltroPesqSatisf;
}

namespace pqv::module {

// State of the survey unit: it lives as long as the module is loaded and outlives the survey form.
struct SurveyUnitState {
    TFiltro Filtro;
    survey::TfrmPesqSatisf* frmPesqSatisf = nullptr;
    bool boStCriado = false; // the survey form exists
    bool boInsGrid = false;  // the last key pressed in the survey grid was Down or Tab
    std::string stOperador;  // operator code stamped into every saved survey row
    std::string stIdMens;    // erase scope of the last erase command: "P", "T" or empty
};

// State of the filter unit: the open dialog and its working copies of the three lists.
struct FilterUnitState {
    filter::TfrmFiltroPesqSatisf* frmFiltroPesqSatisf = nullptr;
    bool boIdCriado = false; // the dialog exists
    bool boPrimVez = false;  // the first activation of the current dialog is pending
    std::string stCliente;
    std::string stServico;
    std::string stEvento;
};

// The two units' state. Created zeroed when the module is loaded, survey unit first, then the filter
// unit; released in the reverse order when it is unloaded.
SurveyUnitState& surveyUnit();
FilterUnitState& filterUnit();

// Shorthands the screen's code reads as its own unit variables.
inline TFiltro& Filtro() {
    return surveyUnit().Filtro;
}

} // namespace pqv::module
