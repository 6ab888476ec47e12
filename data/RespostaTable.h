#pragma once

namespace pqv::data {

class DataSet;

// Declares the fields of the answer table cdsResposta on a closed data set: CDRESPINSPEC, NMRESPINSPEC.
void declareRespostaFields(DataSet& dataSet);

} // namespace pqv::data
