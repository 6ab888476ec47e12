#pragma once

#include "toolkit/data/FieldDef.h"

#include <vector>

namespace pqv::data {

class DataSet;

// Declares the fields of the auxiliary copy of the survey sheet cdsPesqSatisfAux on a closed data
// set: CDARVINSPEC, CDINSPECAO, NMINSPECAO, CDRESPINSPEC, NMRESPINSPEC, CDFILIAL, NRORCAEVENTO,
// CDCLIENTE. The sheet's other columns travel along hidden when the sheet's data is loaded into it.
void declarePesqSatisfAuxFields(DataSet& dataSet);

// The columns of cdsPesqSatisfAux's packets (its data fields, in order), for building them elsewhere.
std::vector<FieldDef> pesqSatisfAuxPacketFields();

} // namespace pqv::data
