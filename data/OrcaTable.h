#pragma once

#include "toolkit/data/FieldDef.h"

#include <vector>

namespace pqv::data {

class DataSet;

// Declares the fields of the quote list cdsOrca on a closed data set: CDFILIAL, NRORCAEVENTO,
// NRSEQORCAEVE, DTEVENTO, CDTIPOEVENTO, NMTIPOEVENTO, CDTPSERVEVEN, NMTPSERVEVEN, CDCLIENTE,
// NMFANTCLIE, IDSITUORCEVE, NMORCA (calculated, not in packets), IDSTATUSAUDI.
void declareOrcaFields(DataSet& dataSet);

// The columns of cdsOrca's packets (its data fields, in order), for building them elsewhere.
std::vector<FieldDef> orcaPacketFields();

} // namespace pqv::data
