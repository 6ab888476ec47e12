// Data packets: building, MessagePack round trips, refusal of malformed packets, and loading into
// data sets (declared fields, hidden extra columns, misfits refused with the set unchanged).
#include "DataSetFixture.h"

#include "toolkit/data/DataSetError.h"

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include <functional>
#include <sstream>

namespace pqv::data::testing {
namespace {

// One field of each type the tests use, as name, type, size and flags. T takes at most three
// characters, F is fixed at two and flagged Required, and R is flagged ReadOnly, so a round trip
// has to carry sizes and flags as well as names.
std::vector<FieldDef> allTypes() {
    return { { "T", FieldType::Text, 3, 0 },    { "F", FieldType::FixedText, 2, FieldDef::Required },
             { "I", FieldType::Integer, 0, 0 }, { "R", FieldType::Float, 0, FieldDef::ReadOnly },
             { "B", FieldType::Boolean, 0, 0 }, { "D", FieldType::DateTime, 0, 0 } };
}

// Five rows covering each status. Nulls go in even for F, because the builder does not enforce
// Required. The Modified row has to come directly after the row it changes, and its unassigned
// values mean "as in the original", which differs from the null it gives R.
Packet allTypesPacket() {
    PacketBuilder builder(allTypes());
    // The integer lies below the 32-bit minimum of -2147483648, so a narrowing anywhere on the way
    // would show. The date is day 45356 plus half a day, i.e. noon.
    builder.appendRow({ "abc", "x", std::int64_t(-9'000'000'000), 1.25, true, Value::dateTime(45356.5) });
    builder.appendRow({ Value(), Value(), Value(), Value(), Value(), Value() }, UpdateStatus::Deleted);
    builder.appendRow({ "", "ç", 0, -0.5, false, Value::dateTime(0) });
    builder.appendRow(
        { Value::unassigned(), "y", Value::unassigned(), Value(), Value::unassigned(), Value::unassigned() },
        UpdateStatus::Modified);
    builder.appendRow({ "new", Value(), 7, 2.0, Value(), Value() }, UpdateStatus::Inserted);
    return builder.finish();
}

TEST(PacketRoundTrip, keepsFieldsRowsStatusesAndValues) {
    const Packet packet = allTypesPacket();
    const Packet decoded = Packet::decode(packet.encode());
    EXPECT_EQ(decoded, packet);
    EXPECT_EQ(decoded.fields(), allTypes());
    ASSERT_EQ(decoded.rowCount(), 5u);
    EXPECT_EQ(decoded.status(3), UpdateStatus::Modified);
    EXPECT_EQ(decoded.value(0, "I"), Value(std::int64_t(-9'000'000'000)));
    EXPECT_EQ(decoded.value(0, "D"), Value::dateTime(45356.5));
    // Null, empty and unassigned are three different values. Rows 1, 2 and 3 hold one each in T,
    // and none may turn into another on the way through the bytes.
    EXPECT_TRUE(decoded.value(1, "T").isNull());
    EXPECT_EQ(decoded.value(2, "T"), Value(""));
    EXPECT_TRUE(decoded.value(3, "T").isUnassigned());
    EXPECT_TRUE(decoded.value(3, "R").isNull());
    // Encoding the decoded packet gives the same bytes again, so the equality above does not hide
    // a difference in how values are written.
    EXPECT_EQ(decoded.encode(), packet.encode());
}

TEST(PacketRoundTrip, isPlainMessagePackThatOtherDecodersRead) {
    const std::string bytes = testPacket(2).encode();
    // The handle owns the memory that root and its nested objects point into, so it has to stay in
    // scope until the last check.
    const msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size());
    const msgpack::object& root = handle.get();
    ASSERT_EQ(root.type, msgpack::type::ARRAY);
    ASSERT_EQ(root.via.array.size, 3u);
    // The root array holds the version, the field definitions and the rows, in that order.
    const msgpack::object& rows = root.via.array.ptr[2];
    ASSERT_EQ(rows.via.array.size, 2u);
    const msgpack::object& row = rows.via.array.ptr[1];
    // Element 0 of a row is its status and the values follow from element 1, so the value of the
    // second column is at index 2.
    EXPECT_EQ(row.via.array.ptr[0].as<int>(), 0);
    EXPECT_EQ(row.via.array.ptr[2].as<std::string>(), "beta");
}

TEST(PacketBuilding, refusesValuesThatDoNotFitTheirField) {
    PacketBuilder builder(allTypes());
    builder.beginRow();
    // A refused value leaves the builder where it was: after these four throws the row is still
    // open and still waits for T, which is why the next text lands there.
    EXPECT_THROW(builder.addInteger(1), DataSetError);     // T is text
    EXPECT_THROW(builder.addText("abcd"), DataSetError);   // over 3 characters
    EXPECT_THROW(builder.addText("\u4E2D"), DataSetError); // outside Windows-1252
    EXPECT_THROW(builder.addUnassigned(), DataSetError);   // only in a modified row
    builder.addText("ção");                                // three characters in five bytes
    // The failed endRow does not discard the row. T stays filled and the following "a" goes into
    // F.
    EXPECT_THROW(builder.endRow(), DataSetError);          // too few values
    builder.addText("a");
    EXPECT_THROW(builder.addText("1"), DataSetError); // I is an integer
    builder.addInteger(1).addFloat(1).addBoolean(true).addDateTime(1);
    // All six values are in, so a seventh is refused, yet the row can still be ended normally.
    EXPECT_THROW(builder.addNull(), DataSetError); // too many
    builder.endRow();
    // The first appendRow succeeds and only the second throws. An inserted row does not count as
    // the original of a modification, and the refused row leaves nothing behind, so the count
    // below is the hand-built row plus the inserted one, 2.
    EXPECT_THROW(builder.appendRow({ "a", "b", 1, 1.0, true, Value::dateTime(0) }, UpdateStatus::Inserted)
                     .appendRow({ "a", "b", 1, 1.0, true, Value::dateTime(0) }, UpdateStatus::Modified),
                 DataSetError); // a modification follows its original
    EXPECT_EQ(builder.finish().rowCount(), 2u);
}

// A builder of stored texts puts a character the code page lacks in as "?" and counts it; the size still
// counts.
TEST(PacketBuilding, aBuilderOfStoredTextsReplacesWhatTheCodePageLacksAndCountsIt) {
    PacketBuilder builder({ { "T", FieldType::Text, 3, 0 }, { "U", FieldType::Text, 10, 0 } },
                          PacketBuilder::UnencodableText::Replace);
    builder.beginRow().addText("\u4E2D\u6587").add(Value("ok \u2713")).endRow();
    // The literal is split after \xFF because a following b would be read as another hex digit of
    // the escape. The byte 0xFF cannot occur in UTF-8 and is replaced by one "?".
    builder.beginRow()
        .addText("ção")
        .addText("a\xFF"
                 "b")
        .endRow();
    // beginRow has already taken effect when addText throws, so the row is open and gets its two
    // texts further down without another beginRow.
    EXPECT_THROW(builder.beginRow().addText("abc\u2713"), DataSetError); // four characters still too many
    EXPECT_EQ(builder.replacedCharacters(), 5u);
    builder.addText("x").addText("y").endRow();
    const Packet packet = builder.finish();
    EXPECT_EQ(packet.value(0, "T"), Value("??"));
    EXPECT_EQ(packet.value(0, "U"), Value("ok ?"));
    EXPECT_EQ(packet.value(1, "U"), Value("a?b"));
}

// Texts go into the packet in the form msgpack-cxx gives them, whatever the size of their header.
TEST(PacketBuilding, writesEachTextWithTheMessagePackHeaderOfItsLength) {
    // The lengths sit on both sides of each change of MessagePack string header: up to 31 bytes
    // the length is part of the first byte, up to 255 it takes one more byte, up to 65535 two, and
    // beyond that four.
    for (const std::size_t length : { 0u, 31u, 32u, 255u, 256u, 65535u, 65536u }) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        PacketBuilder builder({ { "T", FieldType::Text, 70000, 0 } });
        // One row goes in through addText and the other through appendRow with a Value, so both
        // ways of adding a text are held to the same bytes.
        builder.beginRow().addText(text).endRow();
        builder.appendRow({ Value(text) });
        const std::string encoded = builder.finish().encode();
        std::stringstream expected;
        msgpack::packer<std::stringstream> packer(expected);
        // This writes only the rows array, two rows of status 0 and one text. The version and
        // field definitions come before it in the packet, hence the comparison with the end of the
        // encoding.
        packer.pack_array(2).pack_array(2).pack(0).pack(text).pack_array(2).pack(0).pack(text);
        EXPECT_TRUE(encoded.ends_with(expected.str()));
        EXPECT_EQ(Packet::decode(encoded).value(1, 0), Value(text));
    }
}

TEST(PacketBuilding, refusesUnusableFieldDefinitions) {
    // A text field needs a size above zero, names may not differ in case alone, and a name may not
    // be empty. The Packet constructor checks this itself, without a builder.
    EXPECT_THROW(Packet({ { "A", FieldType::Text, 0, 0 } }), DataSetError);
    EXPECT_THROW(Packet({ { "A", FieldType::Integer, 0, 0 }, { "a", FieldType::Integer, 0, 0 } }),
                 DataSetError);
    EXPECT_THROW(Packet({ { "", FieldType::Integer, 0, 0 } }), DataSetError);
}

TEST(PacketBuilding, findsARepeatedNameAmongManyFieldsWhateverItsCase) {
    std::vector<FieldDef> fields;
    // With this many fields, comparing every pair of names would take about 800 million
    // comparisons, so a duplicate search of that kind would make the test noticeably slow.
    for (int i = 0; i < 40000; ++i)
        fields.push_back({ "Campo" + std::to_string(i), FieldType::Integer, 0, 0 });
    EXPECT_NO_THROW(Packet { fields });
    fields.push_back({ "CAMPO0", FieldType::Integer, 0, 0 });
    try {
        Packet packet(fields);
        // ADD_FAILURE records the failure without leaving the test, so the check after the catch
        // still runs.
        ADD_FAILURE() << "a repeated field name was taken";
    } catch (const DataSetError& error) {
        // The message gives the name as the later field spells it, CAMPO0, and not as the first
        // one does, Campo0.
        EXPECT_STREQ(error.what(), "Campo 'CAMPO0' repetido em pacote de dados.");
    }
    // Renaming only the last field makes the same list acceptable, which shows that the name alone
    // caused the refusal.
    fields.back().name = "campo_0";
    EXPECT_NO_THROW(Packet { fields });
}

// --- Malformed packets --------------------------------------------------------------------------------

struct StringBuffer {
    std::string bytes;
    // msgpack::packer needs nothing from its stream but this member, which std::string does not
    // have.
    void write(const char* data, std::size_t size) { bytes.append(data, size); }
};

using Writer = std::function<void(msgpack::packer<StringBuffer>&)>;

// Returns the raw bytes the writer produces. The packer checks nothing across calls, so an array
// header may announce more elements than follow.
std::string packed(const Writer& write) {
    StringBuffer buffer;
    msgpack::packer<StringBuffer> packer(buffer);
    write(packer);
    return buffer.bytes;
}

// A packet with one text field "T" (size 3) and the rows written by `rows`.
std::string withRows(std::uint32_t count, const Writer& rows) {
    return packed([&](auto& p) {
        p.pack_array(3);
        p.pack(1);
        p.pack_array(1);
        p.pack_array(4);
        p.pack(std::string("T"));
        p.pack(1);
        p.pack(3);
        p.pack(0);
        // The announced count is independent of what the writer then packs, which lets a case
        // promise more rows than it delivers.
        p.pack_array(count);
        rows(p);
    });
}

// The name also becomes part of the test's name, so it has to be unique and made of ASCII letters
// and digits only.
struct MalformedCase {
    const char* name;
    std::string bytes;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of a dump of
// the object's bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

// The bytes are packed by hand because PacketBuilder throws on misfits such as an oversized text
// and so could not produce them.
const MalformedCase malformedCases[] = {
    { "Empty", "" },
    { "NotAnArray", packed([](auto& p) { p.pack(42); }) },
    { "WrongVersion", packed([](auto& p) {
          p.pack_array(3);
          p.pack(2);
          p.pack_array(0);
          p.pack_array(0);
      }) },
    { "FieldDefinitionNotAList", packed([](auto& p) {
          p.pack_array(3);
          p.pack(1);
          p.pack_array(1);
          // The entry is a bare string where a list of name, type, size and flags belongs.
          p.pack(std::string("T"));
          p.pack_array(0);
      }) },
    { "UnknownFieldType", packed([](auto& p) {
          p.pack_array(3);
          p.pack(1);
          p.pack_array(1);
          p.pack_array(4);
          p.pack(std::string("T"));
          p.pack(9);
          p.pack(0);
          p.pack(0);
          p.pack_array(0);
      }) },
    { "RowWithTooFewValues", withRows(1,
                                      [](auto& p) {
                                          // The array header counts the status too. A valid row
                                          // for the single field T has two elements, so one means
                                          // the value is missing and three means one too many.
                                          p.pack_array(1);
                                          p.pack(0);
                                      }) },
    { "RowWithTooManyValues", withRows(1,
                                       [](auto& p) {
                                           p.pack_array(3);
                                           p.pack(0);
                                           p.pack(std::string("a"));
                                           p.pack(std::string("b"));
                                       }) },
    { "IntegerInATextField", withRows(1,
                                      [](auto& p) {
                                          p.pack_array(2);
                                          p.pack(0);
                                          p.pack(5);
                                      }) },
    { "TextOverTheFieldSize", withRows(1,
                                       [](auto& p) {
                                           p.pack_array(2);
                                           p.pack(0);
                                           p.pack(std::string("abcd"));
                                       }) },
    { "TextOutsideTheCodePage", withRows(1,
                                         [](auto& p) {
                                             p.pack_array(2);
                                             p.pack(0);
                                             // One character of three UTF-8 bytes, so it fits the
                                             // size of 3 whether characters or bytes are counted.
                                             // Only the code page can be the reason for refusing
                                             // it.
                                             p.pack(std::string("\u4E2D"));
                                         }) },
    { "UnknownRowStatus", withRows(1,
                                   [](auto& p) {
                                       p.pack_array(2);
                                       p.pack(7);
                                       p.pack(std::string("a"));
                                   }) },
    { "ModifiedRowWithoutOriginal", withRows(1,
                                             [](auto& p) {
                                                 p.pack_array(2);
                                                 // Status 1 marks a modification, and as the first
                                                 // row it has no row before it to modify.
                                                 p.pack(1);
                                                 p.pack(std::string("a"));
                                             }) },
    { "UnassignedOutsideAModifiedRow", withRows(1,
                                                [](auto& p) {
                                                    p.pack_array(2);
                                                    p.pack(0);
                                                    // An extension of type 1 with no content stands for
                                                    // "unassigned". The row's status is 0, where such a
                                                    // value has no original to refer to.
                                                    p.pack_ext(0, 1);
                                                }) },
    { "UnknownExtension", withRows(1,
                                   [](auto& p) {
                                       p.pack_array(2);
                                       p.pack(0);
                                       p.pack_ext(0, 5);
                                   }) },
    { "MapInsteadOfAValue", withRows(1,
                                     [](auto& p) {
                                         p.pack_array(2);
                                         p.pack(0);
                                         // An empty map is a complete MessagePack object, so the
                                         // decoder has to refuse it for its type and not for lack
                                         // of data.
                                         p.pack_map(0);
                                     }) },
    { "RowCountLargerThanTheData", withRows(1000000,
                                            [](auto& p) {
                                                // A single row follows the announced million, so the
                                                // decoder cannot rely on the count in the header.
                                                p.pack_array(2);
                                                p.pack(0);
                                                p.pack(std::string("a"));
                                            }) },
    { "TrailingBytes", testPacket(1).encode() + std::string(1, '\0') },
};

class MalformedPacket : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPacket, isRefusedWithAClearErrorAndTheSetStaysAsItWas) {
    DataSet set("cdsTeste");
    set.addField("T", FieldType::Text, 3);
    PacketBuilder builder({ { "T", FieldType::Text, 3, 0 } });
    builder.appendRow({ "a" }).appendRow({ "b" });
    set.setData(builder.finish());
    // Moving off the first record makes a reset of the cursor visible: recNo would fall back from
    // 2 to 1.
    set.next();
    try {
        // The argument is evaluated first, so decode throws before setData is entered and the set
        // is never touched.
        set.setData(Packet::decode(GetParam().bytes));
        FAIL() << "decoded";
    } catch (const DataSetError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Pacote de dados inválido")) << error.what();
    }
    EXPECT_EQ(set.recordCount(), 2);
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(set.fieldByName("T").asString(), "b");
}

INSTANTIATE_TEST_SUITE_P(Packet, MalformedPacket, ::testing::ValuesIn(malformedCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TruncatedPacket, everyPrefixIsRefused) {
    const std::string bytes = allTypesPacket().encode();
    // The loop stops one byte short of the full length. The array headers announce how much must
    // follow, so even a packet lacking only its last byte is incomplete.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_THROW(Packet::decode(std::string_view(bytes).substr(0, length)), DataSetError) << length;
}

TEST(CorruptedPacket, neverCrashesWhateverByteChanges) {
    // Every single-byte corruption either decodes into a packet that reads back fine or is refused.
    const std::string bytes = allTypesPacket().encode();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (int delta : { 1, 0x40, 0x80 }) {
            std::string corrupted = bytes;
            // The sum is computed as int from the unsigned byte and cut back to eight bits, so
            // 0xFF plus 1 becomes 0x00.
            corrupted[i] = static_cast<char>(static_cast<unsigned char>(corrupted[i]) + delta);
            // Only DataSetError is caught, so any other exception coming out of the decoder fails
            // the test.
            try {
                const Packet packet = Packet::decode(corrupted);
                for (std::size_t row = 0; row < packet.rowCount(); ++row)
                    (void)packet.rowValues(row);
            } catch (const DataSetError&) {
            }
        }
    }
}

// --- Loading into data sets ---------------------------------------------------------------------------

TEST(PacketLoading, createsFieldsFromThePacketWhenNoneAreDeclared) {
    DataSet set("cdsLivre");
    set.setData(allTypesPacket());
    ASSERT_EQ(set.fieldCount(), 6);
    EXPECT_EQ(set.field(1).fieldName(), "F");
    EXPECT_EQ(set.field(1).dataType(), FieldType::FixedText);
    EXPECT_TRUE(set.field(1).required());
    EXPECT_TRUE(set.field(3).readOnly());
    EXPECT_EQ(set.recordCount(), 3); // the deleted row is not visible
    // The deletion, the modification and the insertion count as one change each. The modified row
    // and its original together form one visible record, which with the untouched and the inserted
    // row gives the 3 records above.
    EXPECT_EQ(set.changeCount(), 3);
    EXPECT_EQ(set.fieldByName("T").asString(), "abc");
}

TEST(PacketLoading, extraColumnsTravelHiddenIntoDataAndDelta) {
    DataSet set("cdsAux");
    // Only NAME is declared. The other columns of the packet get no Field and findField does not
    // know them, but the set has to keep their values.
    set.addField("NAME", FieldType::Text, 20);
    set.setData(testPacket(3));
    ASSERT_EQ(set.fieldCount(), 1);
    EXPECT_EQ(set.findField("CODE"), nullptr);
    set.next();
    set.edit();
    set.fieldByName("NAME").setAsString("changed");
    set.post();
    const Packet data = set.data();
    EXPECT_EQ(data.fields(), testColumns());
    // The edited record takes two rows in the data, its original at index 1 and the modification
    // at index 2. The hidden CODE is filled in on the modified row as well.
    EXPECT_EQ(data.value(2, "CODE"), Value("2"));
    EXPECT_EQ(data.value(2, "NAME"), Value("changed"));
    const Packet delta = set.delta();
    ASSERT_EQ(delta.rowCount(), 2u);
    // The delta holds only the edited record: the original with its hidden QTY in row 0, the new
    // values in row 1.
    EXPECT_EQ(delta.value(0, "QTY"), Value(20));
    EXPECT_EQ(delta.value(1, "NAME"), Value("changed"));
}

// The columns make up a packet that should not fit the declared test fields, and messagePart is
// the quoted field name the error has to contain.
struct MisfitCase {
    const char* name;
    std::vector<FieldDef> columns;
    const char* messagePart;
};

void PrintTo(const MisfitCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case departs from the declared fields in a single column: FLAG left out, CODE one character
// too wide, CODE as an integer, or QTY as a float.
const MisfitCase misfitCases[] = {
    { "MissingDeclaredField",
      { { "CODE", FieldType::Text, 4, 0 },
        { "NAME", FieldType::Text, 20, 0 },
        { "QTY", FieldType::Integer, 0, 0 } },
      "'FLAG'" },
    { "TextWiderThanTheField",
      { { "CODE", FieldType::Text, 5, 0 },
        { "NAME", FieldType::Text, 20, 0 },
        { "FLAG", FieldType::FixedText, 2, 0 },
        { "QTY", FieldType::Integer, 0, 0 } },
      "'CODE'" },
    { "IntegerColumnForATextField",
      { { "CODE", FieldType::Integer, 0, 0 },
        { "NAME", FieldType::Text, 20, 0 },
        { "FLAG", FieldType::FixedText, 2, 0 },
        { "QTY", FieldType::Integer, 0, 0 } },
      "'CODE'" },
    { "FloatColumnForAnIntegerField",
      { { "CODE", FieldType::Text, 4, 0 },
        { "NAME", FieldType::Text, 20, 0 },
        { "FLAG", FieldType::FixedText, 2, 0 },
        { "QTY", FieldType::Float, 0, 0 } },
      "'QTY'" },
};

class MisfitPacket : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(MisfitPacket, isRefusedAndTheSetStaysAsItWas) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    set.setData(testPacket(3));
    set.edit();
    set.fieldByName("NAME").setAsString("pending");
    set.post();
    set.next();
    // The trace starts after the edit and the move, so it sees only events fired by the refused
    // load, and there must be none.
    EventTrace trace(set);
    try {
        // The packet has columns but no rows, so the refusal comes from the definitions alone and
        // not from a value that does not fit.
        set.setData(Packet(GetParam().columns));
        FAIL() << "loaded";
    } catch (const DataSetError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("cdsTeste"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(trace.take().empty());
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_EQ(set.recNo(), 2);
    // The posted edit is still in the change log, so a failed load does not cost the user pending
    // changes.
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_EQ(columnTexts(set, "NAME"), (std::vector<std::string> { "pending", "beta", "Gamma" }));
}

INSTANTIATE_TEST_SUITE_P(Packet, MisfitPacket, ::testing::ValuesIn(misfitCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PacketLoading, narrowerTextColumnsAndOtherOrderFit) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    // Columns are matched by name whatever their case or position, and a text column may be
    // narrower than its field.
    PacketBuilder builder({ { "QTY", FieldType::Integer, 0, 0 },
                            { "FLAG", FieldType::Text, 1, 0 },
                            { "name", FieldType::Text, 5, 0 },
                            { "CODE", FieldType::Text, 2, 0 } });
    builder.appendRow({ 1, "Z", "five", "ab" });
    set.setData(builder.finish());
    EXPECT_EQ(set.fieldByName("NAME").asString(), "five");
    // The one-character text is padded to the two characters of the fixed-width field that
    // receives it.
    EXPECT_EQ(set.fieldByName("FLAG").asString(), "Z ");
    EXPECT_EQ(set.fieldByName("QTY").asInteger(), 1);
    set.edit();
    // Twelve characters exceed the packet column's 5 but not the field's 20: after loading, the
    // declared size is the limit.
    set.fieldByName("NAME").setAsString("twelve chars");
    set.post();
    EXPECT_EQ(set.fieldByName("NAME").asString(), "twelve chars");
}

} // namespace
} // namespace pqv::data::testing
