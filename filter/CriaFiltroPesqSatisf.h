#pragma once

#include "module/Filtro.h"
#include "module/UnitState.h"

namespace pqv::filter {

// Opens the filter dialog modally over the survey screen's filter record and returns when it has
// closed: ui::ModalResult::Ok when the criteria were confirmed and Filtro written, ui::ModalResult::Cancel
// otherwise.
int CriaFiltroPesqSatisf();

// The same dialog over another filter record and unit state (a screen with a filter of its own).
int CriaFiltroPesqSatisf(module::TFiltro& filtro, module::FilterUnitState& unit);

} // namespace pqv::filter
