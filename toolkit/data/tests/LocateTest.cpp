// Locate on one field: whole value, optionally ignoring case; fixed-width text ignores the padding.
#include "DataSetFixture.h"

#include "toolkit/data/DataSetError.h"

#include <gtest/gtest.h>

namespace pqv::data::testing {
namespace {

// The key is a Value, so a case can search with text, a number or null.
struct LocateCase {
    const char* name;
    const char* field;
    Value key;
    LocateOptions options;
    int expectedRecNo; // 0: not found
};

void PrintTo(const LocateCase& c, std::ostream* out) {
    *out << c.name;
}

// Without partialKey the whole value must match, so "bet" and "betas" both miss "beta", while
// "GAM" with it finds "Gamma". Case folding reaches beyond ASCII, as "ÉPSILON" finds "épsilon".
// FLAG is two wide, yet "B" and "B " find the same row. The text "30" is compared as a number in
// QTY, and a null key matches the null FLAG in row 3.
const LocateCase locateCases[] = {
    { "ExactText", "NAME", "beta", {}, 2 },
    { "CaseDiffersWithoutOption", "NAME", "BETA", {}, 0 },
    { "CaseIgnored", "NAME", "BETA", { .caseInsensitive = true }, 2 },
    { "WholeValueOnly", "NAME", "bet", { .caseInsensitive = true }, 0 },
    { "LongerKeyDoesNotMatch", "NAME", "betas", { .caseInsensitive = true }, 0 },
    { "PrefixWithPartialKey", "NAME", "GAM", { .caseInsensitive = true, .partialKey = true }, 3 },
    { "AccentedLettersFoldCase", "NAME", "ÉPSILON", { .caseInsensitive = true }, 5 },
    { "FixedTextUnpaddedKey", "FLAG", "B", {}, 2 },
    { "FixedTextPaddedKey", "FLAG", "B ", {}, 2 },
    { "FixedTextCaseIgnored", "FLAG", "d", { .caseInsensitive = true }, 4 },
    { "IntegerKey", "QTY", 40, {}, 4 },
    { "IntegerKeyAsText", "QTY", "30", {}, 3 },
    { "NullKeyFindsNull", "FLAG", Value(), {}, 3 },
    { "MissingValue", "CODE", "9", {}, 0 },
};

class Locate : public ::testing::TestWithParam<LocateCase> {};

TEST_P(Locate, findsTheFirstMatchingRow) {
    const LocateCase& c = GetParam();
    DataSet set("cdsTeste");
    declareTestFields(set);
    PacketBuilder builder(testColumns());
    builder.appendRow({ "1", "Alpha", "A", 10 })
        .appendRow({ "2", "beta", "B", 20 })
        .appendRow({ "3", "Gamma", Value(), 30 })
        .appendRow({ "4", "delta", "D", 40 })
        .appendRow({ "5", "épsilon", "E", 50 });
    set.setData(builder.finish());
    // Starting on row 5 shows that the search covers the rows before the cursor, and gives a miss
    // a position to keep that is not the first row.
    set.last();
    // The trace is attached after last(), so it holds the events of locate() alone.
    EventTrace trace(set);
    const bool found = set.locate(c.field, c.key, c.options);
    EXPECT_EQ(found, c.expectedRecNo != 0);
    if (found) {
        EXPECT_EQ(set.recNo(), c.expectedRecNo);
        // The same events are expected when the match is the row the cursor is already on, as with
        // "ÉPSILON" on row 5.
        EXPECT_EQ(trace.take(), (std::vector<std::string> { "BeforeScroll", "DC", "AfterScroll" }));
    } else {
        EXPECT_EQ(set.recNo(), 5);
        // BeforeScroll fires before the outcome is known, so a miss still raises it, but nothing
        // follows because the cursor did not move.
        EXPECT_EQ(trace.take(), (std::vector<std::string> { "BeforeScroll" }));
    }
}

INSTANTIATE_TEST_SUITE_P(DataSet, Locate, ::testing::ValuesIn(locateCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LocateField, unknownFieldRaisesWithoutMoving) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    set.setData(testPacket(3));
    // Moving to row 2 makes a cursor left alone differ from one sent back to the first row.
    set.next();
    EXPECT_THROW(set.locate("NOPE", "x"), DataSetError);
    EXPECT_EQ(set.recNo(), 2);
}

TEST(LocateField, postsAPendingEditFirst) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    set.setData(testPacket(3));
    set.edit();
    set.fieldByName("NAME").setAsString("mudado");
    // "mudado" exists only in the pending edit. The match on row 1 is therefore possible only if
    // the edit is posted before the search, which also explains the Browse state and the single
    // change.
    EXPECT_TRUE(set.locate("NAME", "MUDADO", { .caseInsensitive = true }));
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_EQ(set.recNo(), 1);
}

TEST(LocateField, worksOnACalculatedField) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    set.addField("LABEL", FieldType::Text, 30, FieldKind::Calculated);
    set.onCalcFields = [](DataSet& s) {
        s.fieldByName("LABEL").setAsString(s.fieldByName("CODE").asString() + "/" +
                                           s.fieldByName("NAME").asString());
    };
    set.setData(testPacket(3));
    // The label has to be calculated for the rows being searched, not just the current one: the
    // key matches "3/Gamma", two rows below the cursor.
    EXPECT_TRUE(set.locate("LABEL", "3/gamma", { .caseInsensitive = true }));
    EXPECT_EQ(set.recNo(), 3);
    // After the move the field holds the label of the row found.
    EXPECT_EQ(set.fieldByName("LABEL").asString(), "3/Gamma");
}

} // namespace
} // namespace pqv::data::testing
