/*
 * Declares the eight text columns of the auxiliary survey sheet and reads the packet layout back
 * from that same declaration, so both change together.
 */
#include "data/PesqSatisfAuxTable.h"

#include "toolkit/data/DataSet.h"

namespace pqv::data {

void declarePesqSatisfAuxFields(DataSet& dataSet) {
    // With an empty label the field shows its own name, as CDARVINSPEC does.
    auto add = [&](const char* name, int size, bool visible, const char* label) {
        Field& field = dataSet.addField(name, FieldType::Text, size);
        field.setVisible(visible);
        if (*label != '\0')
            field.setDisplayLabel(label);
    };
    add("CDARVINSPEC", 10, true, "");
    add("CDINSPECAO", 10, false, "Código");
    add("NMINSPECAO", 200, true, "Descrição do Indicador");
    add("CDRESPINSPEC", 5, false, "");
    add("NMRESPINSPEC", 50, true, "Avaliação");
    add("CDFILIAL", 4, false, "");
    add("NRORCAEVENTO", 10, false, "");
    add("CDCLIENTE", 21, false, "");
}

std::vector<FieldDef> pesqSatisfAuxPacketFields() {
    // This set is never opened; declaring its fields is enough.
    DataSet dataSet("cdsPesqSatisfAux");
    declarePesqSatisfAuxFields(dataSet);
    return dataSet.data().fields();
}

} // namespace pqv::data
