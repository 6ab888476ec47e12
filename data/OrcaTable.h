#pragma once

namespace pqv::data {

class DataSet;

// Declares the fields of the quote list cdsOrca on a closed data set: CDFILIAL, NRORCAEVENTO,
// NRSEQORCAEVE, DTEVENTO, CDTIPOEVENTO, NMTIPOEVENTO, CDTPSERVEVEN, NMTPSERVEVEN, CDCLIENTE,
// NMFANTCLIE, IDSITUORCEVE, NMORCA (calculated, not in packets), IDSTATUSAUDI.
void declareOrcaFields(DataSet& dataSet);

} // namespace pqv::data
