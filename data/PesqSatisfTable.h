#pragma once

namespace pqv::data {

class DataSet;

// Declares the fields of the survey sheet cdsPesqSatisf on a closed data set: CDARVINSPEC, DELETAR,
// CDINSPECAO, NMINSPECAO, CDRESPINSPEC, NMRESPINSPEC, CDFILIAL, NRORCAEVENTO, CDCLIENTE, VRINIFAIXRES,
// TXRESPINSAUD, CDOPERADOR.
void declarePesqSatisfFields(DataSet& dataSet);

} // namespace pqv::data
