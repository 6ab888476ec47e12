// Texts read in place (Field::asStringView, DataSet::displayTextViewAt): the same texts the copying
// reads give, for stored rows, the row being edited, rows that are not current and calculated fields.
#include "DataSetFixture.h"

#include "toolkit/data/DataSetError.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pqv::data::testing {
namespace {

// One field of each type. CODE has a fixed width of four characters, so a shorter text reads back
// padded with spaces.
std::vector<FieldDef> viewFields() {
    return { { "NAME", FieldType::Text, 20 },    { "CODE", FieldType::FixedText, 4 },
             { "COUNT", FieldType::Integer, 0 }, { "AMOUNT", FieldType::Float, 0 },
             { "DONE", FieldType::Boolean, 0 },  { "WHEN", FieldType::DateTime, 0 } };
}

// Loads four records afresh for each test, so edits made in one test do not reach another. The set
// is a member with an initializer and is therefore ready when the constructor body fills it.
class TextViews : public ::testing::Test {
protected:
    TextViews() {
        PacketBuilder builder(viewFields());
        builder.appendRow({ Value("Conceição"), Value("ab"), Value(std::int64_t { -42 }), Value(1.5),
                            Value(true), Value::dateTime(45356.0) });
        // The fraction .5729166667 of a day is 13.75 hours, which has to read as 13:45:00. The
        // empty NAME here is the counterpart of the null one in the next row.
        builder.appendRow({ Value(""), Value("abcd"), Value(std::int64_t { 0 }), Value(2.25), Value(false),
                            Value::dateTime(45356.5729166667) });
        builder.appendRow({ Value(), Value(), Value(), Value(), Value(), Value() });
        // The integer does not fit 32 bits, and "é" is one character in two bytes, so padding it
        // to four characters adds three spaces, not two.
        builder.appendRow({ Value("Ótimo"), Value("é"), Value(std::int64_t { 1234567890123 }), Value(-3.0),
                            Value(true), Value::dateTime(0.0) });
        set.setData(builder.finish());
    }

    Field& field(const char* name) { return set.fieldByName(name); }

    DataSet set { "cdsVisao" };
};

// Record numbers count from 1, in the order the fixture appends the rows.
struct ViewCase {
    int recNo;
    const char* field;
    const char* text;
};

void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << c.recNo << ' ' << c.field;
}

// A null gives an empty text for each type, even for the fixed-width CODE, which is not padded
// then. Numbers use a decimal comma, and a date at midnight is shown without its time.
const ViewCase viewCases[] = {
    { 1, "NAME", "Conceição" }, { 1, "CODE", "ab  " },  { 1, "COUNT", "-42" },
    { 1, "AMOUNT", "1,5" },     { 1, "DONE", "True" },  { 1, "WHEN", "05/03/2024" },
    { 2, "NAME", "" },          { 2, "CODE", "abcd" },  { 2, "COUNT", "0" },
    { 2, "AMOUNT", "2,25" },    { 2, "DONE", "False" }, { 2, "WHEN", "05/03/2024 13:45:00" },
    { 3, "NAME", "" },          { 3, "CODE", "" },      { 3, "COUNT", "" },
    { 3, "AMOUNT", "" },        { 3, "DONE", "" },      { 3, "WHEN", "" },
    { 4, "NAME", "Ótimo" },     { 4, "CODE", "é   " },  { 4, "COUNT", "1234567890123" },
    { 4, "AMOUNT", "-3" },      { 4, "DONE", "True" },  { 4, "WHEN", "30/12/1899" },
};

// TextViews is a plain fixture so that TEST_F can use it too. WithParamInterface adds the
// parameter without bringing in a second ::testing::Test base, as TestWithParam would.
class TextViewCases : public TextViews, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(TextViewCases, readInPlaceGiveTheTextsOfTheCopyingReads) {
    const ViewCase& c = GetParam();
    Field& f = field(c.field);
    // A row that is not current (the first row is), then the same row made current.
    const int other = c.recNo == 1 ? 2 : 1;
    // For record 1 the cursor goes to record 2, and for the others it stays on record 1, so the
    // record being read is never the current one.
    set.moveBy(other - 1);
    EXPECT_EQ(set.displayTextViewAt(c.recNo, f), c.text);
    EXPECT_EQ(set.displayTextAt(c.recNo, f), c.text);
    // Reading another record's text must not move the cursor.
    EXPECT_EQ(set.recNo(), other);
    // moveBy is relative, so the cursor returns to the first record before stepping to the one
    // under test.
    set.first();
    set.moveBy(c.recNo - 1);
    EXPECT_EQ(f.asStringView(), c.text);
    EXPECT_EQ(f.displayTextView(), c.text);
    EXPECT_EQ(f.asString(), c.text);
}

INSTANTIATE_TEST_SUITE_P(TextViews, TextViewCases, ::testing::ValuesIn(viewCases));

TEST_F(TextViews, nullAndTheEmptyTextBothViewAsEmptyAndStayDistinct) {
    // Record 2 holds the empty text and record 3 the null. The views look alike, so code that has
    // to tell them apart must ask isNull.
    set.moveBy(1);
    EXPECT_TRUE(field("NAME").asStringView().empty());
    EXPECT_FALSE(field("NAME").isNull());
    set.next();
    EXPECT_TRUE(field("NAME").asStringView().empty());
    EXPECT_TRUE(field("NAME").isNull());
}

TEST_F(TextViews, storedTextsOfSeveralRowsCanBeViewedAtOnce) {
    // Nothing is copied for them: each view refers to its own row.
    const std::string_view first = set.displayTextViewAt(1, field("NAME"));
    const std::string_view fourth = set.displayTextViewAt(4, field("NAME"));
    // "abcd" fills all four characters of CODE, so its text needs no added padding.
    const std::string_view full = set.displayTextViewAt(2, field("CODE"));
    // The views are compared only after all three were taken. A buffer shared between the reads
    // would make the first one show a later text.
    EXPECT_EQ(first, "Conceição");
    EXPECT_EQ(fourth, "Ótimo");
    EXPECT_EQ(full, "abcd");
    EXPECT_EQ(set.recNo(), 1);
}

TEST_F(TextViews, theRowBeingEditedIsViewedWithItsNewValues) {
    set.edit();
    field("NAME").setAsString("Pão de mel");
    field("CODE").setAsString("x");
    field("COUNT").setAsInteger(7);
    EXPECT_EQ(field("NAME").asStringView(), "Pão de mel");
    EXPECT_EQ(field("CODE").asStringView(), "x   ");
    // Record 1 is the one being edited, so reading it by number gives the unposted values, while
    // record 4 still gives its stored text.
    EXPECT_EQ(set.displayTextViewAt(1, field("COUNT")), "7");
    EXPECT_EQ(set.displayTextViewAt(1, field("NAME")), "Pão de mel");
    EXPECT_EQ(set.displayTextViewAt(4, field("NAME")), "Ótimo");
    set.cancel();
    // The view is taken anew after cancel and not kept from before, since the values it referred
    // to have been dropped.
    EXPECT_EQ(field("NAME").asStringView(), "Conceição");
}

TEST_F(TextViews, whileInsertingTheNewRowIsViewedAtItsPlace) {
    set.next();
    set.insert();
    field("NAME").setAsString("Nova");
    // The new row goes in before the current record 2 and takes its number. The old record 2
    // becomes 3, recognised by its CODE because its NAME is empty, and the old record 4 becomes 5.
    EXPECT_EQ(set.displayTextViewAt(1, field("NAME")), "Conceição");
    EXPECT_EQ(set.displayTextViewAt(2, field("NAME")), "Nova");
    EXPECT_EQ(set.displayTextViewAt(3, field("CODE")), "abcd");
    EXPECT_EQ(set.displayTextViewAt(5, field("NAME")), "Ótimo");
}

TEST_F(TextViews, aTextHandlerGivesTheViewedDisplayTextButNotTheEditText) {
    field("NAME").onGetText = [](Field& f, std::string& text, bool display) {
        // For record 4 the field passed to the handler reads that record's value although record 1
        // is current. asStringView does not go through the handler, so calling it here does not
        // recurse.
        text = display ? "[" + std::string(f.asStringView()) + "]" : "edit";
    };
    EXPECT_EQ(set.displayTextViewAt(4, field("NAME")), "[Ótimo]");
    EXPECT_EQ(field("NAME").displayTextView(), "[Conceição]");
    EXPECT_EQ(field("NAME").asStringView(), "Conceição");
}

TEST(CalculatedTextViews, theTextOfAnotherRowOutlivesItsComputation) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    set.addField("LABEL", FieldType::Text, 12, FieldKind::Calculated);
    set.onCalcFields = [](DataSet& s) {
        s.fieldByName("LABEL").setAsString(std::string(s.fieldByName("CODE").asStringView()) + " - " +
                                           std::string(s.fieldByName("NAME").asStringView()));
    };
    set.setData(testPacket(3));
    Field& label = set.fieldByName("LABEL");
    const std::string_view third = set.displayTextViewAt(3, label);
    EXPECT_EQ(third, "3 - Gamma");
    // Viewing record 3 ran the calculation for that record. The current record's own label has to
    // be intact afterwards.
    EXPECT_EQ(label.asString(), "1 - Alpha");
    EXPECT_EQ(label.asStringView(), "1 - Alpha");
}

// Which text a read gives in each state, the copying read and the read in place alike: the current row
// while browsing (also from inside onCalcFields), the proposed value inside onValidate, the buffer while
// editing or inserting (also from inside onCalcFields), and the calculated value, null again on every row
// where the handler sets nothing.
TEST(TextReads, eachStateReadsItsOwnValue) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    set.addField("LABEL", FieldType::Text, 30, FieldKind::Calculated);
    std::vector<std::string> seenInCalc;
    // The handler records both kinds of read on each run and deliberately sets no LABEL for
    // "beta", so a value left over from another row would show.
    set.onCalcFields = [&](DataSet& s) {
        const std::string name = s.fieldByName("NAME").asString();
        seenInCalc.push_back(name + "/" + std::string(s.fieldByName("NAME").asStringView()));
        if (name != "beta")
            s.fieldByName("LABEL").setAsString("<" + name + ">");
    };
    std::vector<std::string> seenInValidate;
    set.setData(testPacket(3));
    set.fieldByName("NAME").onValidate = [&](Field& f) {
        seenInValidate.push_back(f.asString() + "/" + std::string(f.asStringView()));
    };
    Field& name = set.fieldByName("NAME");
    Field& label = set.fieldByName("LABEL");
    EXPECT_EQ(name.asString(), "Alpha");
    EXPECT_EQ(label.asString(), "<Alpha>");
    set.next();
    EXPECT_EQ(name.asString(), "beta");
    EXPECT_TRUE(label.isNull()) << "the value of the row before stayed";
    EXPECT_EQ(label.asString(), "");
    set.edit();
    name.setAsString("beta 2");
    EXPECT_EQ(seenInValidate, (std::vector<std::string> { "beta 2/beta 2" }));
    EXPECT_EQ(name.asString(), "beta 2");
    EXPECT_EQ(name.asStringView(), "beta 2");
    // Setting a field during an edit runs the calculation again at once, and the handler already
    // sees the new text from the buffer.
    EXPECT_EQ(seenInCalc.back(), "beta 2/beta 2");
    EXPECT_EQ(label.asString(), "<beta 2>");
    EXPECT_EQ(set.displayTextAt(3, name), "Gamma");
    // Reading record 3 in the middle of the edit must leave the edited record's buffer as it was.
    EXPECT_EQ(name.asString(), "beta 2");
    set.cancel();
    EXPECT_EQ(name.asString(), "beta");
    set.insert();
    EXPECT_TRUE(name.isNull());
    EXPECT_EQ(name.asString(), "");
    // Exactly 20 characters, the most NAME takes. The text arrives as a temporary Value, while the
    // next step passes a const one that must keep its content.
    std::string moved = "Delta, um nome longo";
    name.setValue(Value(std::move(moved)));
    EXPECT_EQ(name.asString(), "Delta, um nome longo");
    EXPECT_EQ(seenInCalc.back(), "Delta, um nome longo/Delta, um nome longo");
    const Value kept("Épsilon");
    name.setValue(kept);
    EXPECT_EQ(kept.text(), "Épsilon") << "a value given by reference is copied, not moved";
    EXPECT_EQ(name.asString(), "Épsilon");
    const std::string typed = "Zeta, digitado";
    name.setAsString(typed);
    EXPECT_EQ(typed, "Zeta, digitado");
    name.setAsString(typed + "!");
    EXPECT_EQ(name.asString(), "Zeta, digitado!");
    name.setAsString("Eta");
    EXPECT_EQ(name.asString(), "Eta");
    EXPECT_THROW(name.setAsString(std::string(21, 'x')), DataSetError) << "a moved text is checked too";
    // The 21 characters were refused before anything was stored, so the previous text remains and
    // the insertion can go on.
    EXPECT_EQ(name.asString(), "Eta");
    set.cancel();
    set.last();
    EXPECT_EQ(name.asString(), "Gamma");
    EXPECT_EQ(seenInCalc.back(), "Gamma/Gamma");
    // A stored text of 32 bytes and more (20 characters of two bytes) has a header of its own.
    const std::string accented = "ÇÃÕÉÍÓÚÂÊÔçãõéíóúâêô";
    set.edit();
    // Twenty characters fit the field although they take 40 bytes, more than the 31 whose length
    // fits in the first byte of a MessagePack string.
    name.setAsString(accented);
    set.post();
    EXPECT_EQ(name.asString(), accented);
    EXPECT_EQ(name.asStringView(), accented);
    EXPECT_EQ(seenInCalc.back(), accented + "/" + accented);
    // Leaving the record and coming back makes the reads go to the stored row again, first the
    // short text and then the one with the longer header.
    set.prior();
    EXPECT_EQ(name.asStringView(), "beta");
    set.next();
    EXPECT_EQ(name.asStringView(), accented);
    set.edit();
    name.clear();
    set.post();
    EXPECT_TRUE(name.isNull());
    EXPECT_EQ(name.asString(), "");
    EXPECT_EQ(name.asStringView(), "");
}

} // namespace
} // namespace pqv::data::testing
