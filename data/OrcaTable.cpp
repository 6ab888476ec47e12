/*
 * Declares the columns of a quote list in one place and derives the packet's field list from that
 * same declaration, so the two cannot drift apart. A column added or moved in declareOrcaFields
 * changes both.
 */
#include "data/OrcaTable.h"

#include "toolkit/data/DataSet.h"

namespace pqv::data {

void declareOrcaFields(DataSet& dataSet) {
    // Fields are hidden unless asked for, and an empty label leaves the field's own default in
    // place.
    auto text = [&](const char* name, int size, bool visible = false, const char* label = "") -> Field& {
        Field& field = dataSet.addField(name, FieldType::Text, size);
        field.setVisible(visible);
        if (*label != '\0')
            field.setDisplayLabel(label);
        return field;
    };
    text("CDFILIAL", 4);
    text("NRORCAEVENTO", 10, true, "Nr. Orçamento");
    dataSet.addField("NRSEQORCAEVE", FieldType::FixedText, 2).setVisible(false);
    text("DTEVENTO", 8);
    text("CDTIPOEVENTO", 3);
    text("NMTIPOEVENTO", 30, true, "Tipo de Evento");
    text("CDTPSERVEVEN", 3);
    text("NMTPSERVEVEN", 30, true, "Tipo de Serviço");
    text("CDCLIENTE", 21);
    text("NMFANTCLIE", 50, true, "Cliente");
    text("IDSITUORCEVE", 1);
    dataSet.addField("NMORCA", FieldType::Text, 80, FieldKind::Calculated).setVisible(false);
    text("IDSTATUSAUDI", 1);
}

std::vector<FieldDef> orcaPacketFields() {
    // A scratch data set that only collects the definitions. The result is returned by value and
    // outlives it.
    DataSet dataSet("cdsOrca");
    declareOrcaFields(dataSet);
    return dataSet.data().fields();
}

} // namespace pqv::data
