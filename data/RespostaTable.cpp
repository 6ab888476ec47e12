/*
 * Declares the two answer columns, both visible under their own names, and takes the packet layout
 * from that one declaration.
 */
#include "data/RespostaTable.h"

#include "toolkit/data/DataSet.h"

namespace pqv::data {

void declareRespostaFields(DataSet& dataSet) {
    dataSet.addField("CDRESPINSPEC", FieldType::Text, 5);
    dataSet.addField("NMRESPINSPEC", FieldType::Text, 50);
}

std::vector<FieldDef> respostaPacketFields() {
    DataSet dataSet("cdsResposta");
    declareRespostaFields(dataSet);
    return dataSet.data().fields();
}

} // namespace pqv::data
