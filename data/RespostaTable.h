#pragma once

#include "toolkit/data/FieldDef.h"

#include <vector>

namespace pqv::data {

class DataSet;

// Declares the fields of the answer table cdsResposta on a closed data set: CDRESPINSPEC, NMRESPINSPEC.
void declareRespostaFields(DataSet& dataSet);

// The columns of cdsResposta's packets (its data fields, in order), for building them elsewhere.
std::vector<FieldDef> respostaPacketFields();

} // namespace pqv::data
