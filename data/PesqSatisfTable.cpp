#include "data/PesqSatisfTable.h"

#include "toolkit/data/DataSet.h"

namespace pqv::data {

void declarePesqSatisfFields(DataSet& dataSet) {
    auto add = [&](const char* name, FieldType type, int size, bool visible, const char* label) {
        Field& field = dataSet.addField(name, type, size);
        field.setVisible(visible);
        if (*label != '\0')
            field.setDisplayLabel(label);
    };
    add("CDARVINSPEC", FieldType::Text, 10, true, "Código");
    add("DELETAR", FieldType::FixedText, 1, false, "");
    add("CDINSPECAO", FieldType::Text, 10, false, "Código");
    add("NMINSPECAO", FieldType::Text, 200, true, "Descrição do Indicador");
    add("CDRESPINSPEC", FieldType::Text, 5, false, "");
    add("NMRESPINSPEC", FieldType::Text, 50, true, "Avaliação");
    add("CDFILIAL", FieldType::Text, 4, false, "");
    add("NRORCAEVENTO", FieldType::Text, 10, false, "");
    add("CDCLIENTE", FieldType::Text, 21, false, "");
    add("VRINIFAIXRES", FieldType::Float, 0, false, "");
    add("TXRESPINSAUD", FieldType::Text, 200, false, "");
    add("CDOPERADOR", FieldType::Text, 12, false, "");
    // The fields the user types into, as the user calls them in a refusal.
    dataSet.fieldByName("TXRESPINSAUD").setNameForUser("A observação");
    dataSet.fieldByName("NMRESPINSPEC").setNameForUser("A avaliação");
    dataSet.fieldByName("CDARVINSPEC").setNameForUser("O código do indicador");
}

std::vector<FieldDef> pesqSatisfPacketFields() {
    DataSet dataSet("cdsPesqSatisf");
    // The order of these calls is the column order of the packets.
    declarePesqSatisfFields(dataSet);
    return dataSet.data().fields();
}

} // namespace pqv::data
