#pragma once

#include "toolkit/data/FieldDef.h"

#include <vector>

namespace pqv::data {

class DataSet;

// Declares the fields of the survey sheet cdsPesqSatisf on a closed data set: CDARVINSPEC, DELETAR,
// CDINSPECAO, NMINSPECAO, CDRESPINSPEC, NMRESPINSPEC, CDFILIAL, NRORCAEVENTO, CDCLIENTE, VRINIFAIXRES,
// TXRESPINSAUD, CDOPERADOR.
void declarePesqSatisfFields(DataSet& dataSet);

// The columns of cdsPesqSatisf's packets (its data fields, in order), for building them elsewhere.
std::vector<FieldDef> pesqSatisfPacketFields();

} // namespace pqv::data
