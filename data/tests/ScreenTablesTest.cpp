// The screen's four tables: fields in order with type, size, kind, visibility and label.
#include "data/ScreenTables.h"

#include "toolkit/data/DataSet.h"
#include "toolkit/data/PacketBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace pqv::data {
namespace {

// One expected field. The kind defaults to Data, so just NMORCA, the calculated one, has to name
// it.
struct ExpectedField {
    const char* name;
    FieldType type;
    int size;
    bool visible;
    const char* label; // "" = the field name
    FieldKind kind = FieldKind::Data;
};

// One table under test. The name serves as the data set's name, as the suffix of the test's name
// and as the key by which packetColumnsAreItsDataFields picks the packet function, so a new table
// needs a branch there too.
struct TableCase {
    const char* name;
    std::function<void(DataSet&)> declare;
    std::vector<ExpectedField> fields;
};

// GoogleTest finds this overload by argument lookup and prints the table's name in place of the
// struct's raw bytes.
void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

const FieldType T = FieldType::Text;
const FieldType X = FieldType::FixedText;

// The order of the fields counts: the tests compare by position, both for the declared fields and
// for the packet columns.
const TableCase tables[] = {
    { "cdsOrca",
      declareOrcaFields,
      { { "CDFILIAL", T, 4, false, "" },
        { "NRORCAEVENTO", T, 10, true, "Nr. Orçamento" },
        { "NRSEQORCAEVE", X, 2, false, "" },
        { "DTEVENTO", T, 8, false, "" },
        { "CDTIPOEVENTO", T, 3, false, "" },
        { "NMTIPOEVENTO", T, 30, true, "Tipo de Evento" },
        { "CDTPSERVEVEN", T, 3, false, "" },
        { "NMTPSERVEVEN", T, 30, true, "Tipo de Serviço" },
        { "CDCLIENTE", T, 21, false, "" },
        { "NMFANTCLIE", T, 50, true, "Cliente" },
        { "IDSITUORCEVE", T, 1, false, "" },
        { "NMORCA", T, 80, false, "", FieldKind::Calculated },
        { "IDSTATUSAUDI", T, 1, false, "" } } },
    { "cdsPesqSatisf",
      declarePesqSatisfFields,
      { { "CDARVINSPEC", T, 10, true, "Código" },
        { "DELETAR", X, 1, false, "" },
        { "CDINSPECAO", T, 10, false, "Código" },
        { "NMINSPECAO", T, 200, true, "Descrição do Indicador" },
        { "CDRESPINSPEC", T, 5, false, "" },
        { "NMRESPINSPEC", T, 50, true, "Avaliação" },
        { "CDFILIAL", T, 4, false, "" },
        { "NRORCAEVENTO", T, 10, false, "" },
        { "CDCLIENTE", T, 21, false, "" },
        { "VRINIFAIXRES", FieldType::Float, 0, false, "" },
        { "TXRESPINSAUD", T, 200, false, "" },
        { "CDOPERADOR", T, 12, false, "" } } },
    { "cdsResposta",
      declareRespostaFields,
      { { "CDRESPINSPEC", T, 5, true, "" }, { "NMRESPINSPEC", T, 50, true, "" } } },
    { "cdsPesqSatisfAux",
      declarePesqSatisfAuxFields,
      { { "CDARVINSPEC", T, 10, true, "" },
        { "CDINSPECAO", T, 10, false, "Código" },
        { "NMINSPECAO", T, 200, true, "Descrição do Indicador" },
        { "CDRESPINSPEC", T, 5, false, "" },
        { "NMRESPINSPEC", T, 50, true, "Avaliação" },
        { "CDFILIAL", T, 4, false, "" },
        { "NRORCAEVENTO", T, 10, false, "" },
        { "CDCLIENTE", T, 21, false, "" } } },
};

class ScreenTable : public ::testing::TestWithParam<TableCase> {};

// Walks the declared fields and the expected ones in step, so a missing, extra, moved or altered
// field fails.
TEST_P(ScreenTable, declaresExactlyItsFields) {
    DataSet set(GetParam().name);
    GetParam().declare(set);
    const std::vector<ExpectedField>& expected = GetParam().fields;
    // ASSERT stops the test on a different count; the loop runs to the data set's count and would
    // otherwise index past the end of expected.
    ASSERT_EQ(set.fieldCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < set.fieldCount(); ++i) {
        const Field& field = set.field(i);
        const ExpectedField& want = expected[static_cast<std::size_t>(i)];
        // Adds the field's name to any failure below, which would otherwise show just the two
        // values.
        SCOPED_TRACE(want.name);
        EXPECT_EQ(field.fieldName(), want.name);
        EXPECT_EQ(field.dataType(), want.type);
        EXPECT_EQ(field.size(), want.size);
        EXPECT_EQ(field.visible(), want.visible);
        // A field declared without a label must answer with its own name.
        EXPECT_EQ(field.displayLabel(), *want.label ? want.label : want.name);
        EXPECT_EQ(field.fieldKind(), want.kind);
    }
}

// Expects the packet layout to be the declared fields minus the calculated ones: cdsOrca has 13
// fields but 12 packet columns, since NMORCA is left out.
TEST_P(ScreenTable, packetColumnsAreItsDataFields) {
    std::vector<FieldDef> columns;
    for (const ExpectedField& field : GetParam().fields)
        if (field.kind == FieldKind::Data)
            columns.push_back({ field.name, field.type, field.size, 0 });
    const std::string name = GetParam().name;
    // The last branch takes every name not matched before it, which is right as long as
    // cdsPesqSatisfAux is the one table left.
    const std::vector<FieldDef> packetFields = name == "cdsOrca"         ? orcaPacketFields()
                                               : name == "cdsPesqSatisf" ? pesqSatisfPacketFields()
                                               : name == "cdsResposta"   ? respostaPacketFields()
                                                                         : pesqSatisfAuxPacketFields();
    EXPECT_EQ(packetFields, columns);

    DataSet set(GetParam().name);
    GetParam().declare(set);
    set.setData(Packet(packetFields)); // a packet of exactly these columns loads
    EXPECT_TRUE(set.active());
}

// The generator names each case after its table, giving
// Data/ScreenTable.declaresExactlyItsFields/cdsOrca. GoogleTest wants such names unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Data, ScreenTable, ::testing::ValuesIn(tables),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(QuoteList, numberAndClientMakeTheCalculatedNameAndStatusTextFollowsTheCode) {
    DataSet orca("cdsOrca");
    declareOrcaFields(orca);
    // Assigned before setData, so the handler is already in place when the row arrives.
    orca.onCalcFields = [](DataSet& s) {
        s.fieldByName("NMORCA").setAsString(s.fieldByName("NRORCAEVENTO").asString() + " - " +
                                            s.fieldByName("NMFANTCLIE").asString());
    };
    PacketBuilder builder(orcaPacketFields());
    // Twelve values for the twelve packet columns. The name comes to 10 + 3 + 50 = 63 characters,
    // within NMORCA's 80, so the longest number and client are not cut.
    builder.appendRow({ "0001", "1234567890", "1", "20240315", "001", "Casamento", "002", "Buffet", "C1",
                        std::string(50, 'x'), "A", std::string(SurveyStatus::Closed) });
    orca.setData(builder.finish());
    EXPECT_EQ(orca.fieldByName("NMORCA").asString(), "1234567890 - " + std::string(50, 'x'));
    // NRSEQORCAEVE is fixed text of width 2, so the "1" put in comes back padded with a blank.
    EXPECT_EQ(orca.fieldByName("NRSEQORCAEVE").asString(), "1 ");
    EXPECT_EQ(orca.fieldByName("IDSTATUSAUDI").asString(), SurveyStatus::Closed);
}

// Loads the sheet's data into the narrower table and checks that columns without a field there,
// and the sheet's logged change, come along.
TEST(SurveySheet, copyIntoTheAuxiliaryTableCarriesTheOtherColumnsAlong) {
    DataSet sheet("cdsPesqSatisf");
    declarePesqSatisfFields(sheet);
    PacketBuilder builder(pesqSatisfPacketFields());
    // The first row is answered, the second has an empty NMRESPINSPEC; the count of unanswered
    // rows below rests on that difference.
    builder.appendRow(
        { "1.1", "", "10", "Atendimento", "1", "Ótimo", "0001", "123", "C1", 1.0, "obs", "op" });
    builder.appendRow(
        { "1.2", "", "11", "Comida", Value(), "", "0001", "123", "C1", Value(), Value(), Value() });
    sheet.setData(builder.finish());
    // This posted edit is the one change that the copy must still report at the end.
    sheet.edit();
    sheet.fieldByName("TXRESPINSAUD").setAsString("nova observação");
    sheet.post();

    DataSet aux("cdsPesqSatisfAux");
    declarePesqSatisfAuxFields(aux);
    // Opened empty first, so the load is tried on an active set; the other tests load into a
    // closed one.
    aux.createDataSet();
    aux.setData(sheet.data());
    EXPECT_EQ(aux.recordCount(), 2);
    // The column has no field here, yet data() still holds its value, as the check further down
    // shows.
    EXPECT_EQ(aux.findField("TXRESPINSAUD"), nullptr);
    int unanswered = 0;
    aux.first();
    while (!aux.eof()) {
        // "Ótimo" adds 0 and the empty answer adds 1.
        unanswered += aux.fieldByName("NMRESPINSPEC").asString().empty() ? 1 : 0;
        aux.next();
    }
    EXPECT_EQ(unanswered, 1);
    EXPECT_EQ(aux.data().value(1, "TXRESPINSAUD"), Value("nova observação"));
    // Nothing was edited in aux itself: the count comes with the data taken from the sheet.
    EXPECT_EQ(aux.changeCount(), 1);
}

// The codes are spelled out because rows carry them in IDSTATUSAUDI; a changed constant must fail
// here.
TEST(SurveyStatusValues, areTheCodesOfTheQuoteList) {
    EXPECT_EQ(SurveyStatus::NotStarted, "");
    EXPECT_EQ(SurveyStatus::Pending, "1");
    EXPECT_EQ(SurveyStatus::Closed, "2");
    EXPECT_EQ(SurveyStatus::Concluded, "4");
}

} // namespace
} // namespace pqv::data
