// Fields: types and their text, null and empty text, fixed width, size and code-page checks,
// text events, calculated fields.
#include "DataSetFixture.h"

#include "toolkit/data/DataSetError.h"

#include <gtest/gtest.h>

namespace pqv::data::testing {
namespace {

// One field of each type in a set named cdsCampos. Each test gets a new set whose single appended
// row is still being edited, so every field starts null and can be assigned at once. No test on
// this fixture posts the row.
class Fields : public ::testing::Test {
protected:
    Fields() {
        set.addField("TEXT", FieldType::Text, 5);
        set.addField("FIXED", FieldType::FixedText, 4);
        set.addField("COUNT", FieldType::Integer);
        set.addField("AMOUNT", FieldType::Float);
        set.addField("DONE", FieldType::Boolean);
        set.addField("WHEN", FieldType::DateTime);
        // Must follow the declarations, since an open set refuses addField.
        set.createDataSet();
        set.append();
    }

    Field& field(const char* name) { return set.fieldByName(name); }

    DataSet set { "cdsCampos" };
};

// A text given to `field` and the form in which the field returns it.
struct TextCase {
    const char* field;
    const char* typed;
    const char* readBack;
};

// GoogleTest finds this by argument type and uses it to show the case; without it the struct would
// be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.typed;
}

// Fixed text is padded with blanks by characters, not bytes: "é" takes two bytes and still gets
// three blanks to reach 4. Floats accept a point or a comma and return a comma. A date without a
// time returns none, while a time given without seconds returns ":00".
const TextCase textCases[] = {
    { "TEXT", "abc", "abc" },
    { "TEXT", "", "" },
    { "TEXT", "çãõéí", "çãõéí" },
    { "FIXED", "ab", "ab  " },
    { "FIXED", "abcd", "abcd" },
    { "FIXED", "é", "é   " },
    { "COUNT", "42", "42" },
    { "COUNT", " -7 ", "-7" },
    { "AMOUNT", "1,5", "1,5" },
    { "AMOUNT", "2.25", "2,25" },
    { "AMOUNT", "3", "3" },
    { "DONE", "True", "True" },
    { "DONE", "não", "False" },
    { "WHEN", "31/12/1899", "31/12/1899" },
    { "WHEN", "05/03/2024", "05/03/2024" },
    { "WHEN", "05/03/2024 13:45:10", "05/03/2024 13:45:10" },
    { "WHEN", "5/3/2024 8:05", "05/03/2024 08:05:00" },
};

class FieldText : public Fields, public ::testing::WithParamInterface<TextCase> {};

// Writes and reads through the same field, so each case covers both the parsing and the formatting
// of its type.
TEST_P(FieldText, readsBackWhatWasWrittenInItsOwnForm) {
    field(GetParam().field).setAsString(GetParam().typed);
    EXPECT_EQ(field(GetParam().field).asString(), GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(Field, FieldText, ::testing::ValuesIn(textCases));

TEST_F(Fields, dateTimeIsADayCountFrom30December1899) {
    field("WHEN").setAsString("30/12/1899");
    EXPECT_EQ(field("WHEN").asDateTime(), 0.0);
    // Two days after day 0, and noon adds half a day: 2.5.
    field("WHEN").setAsString("01/01/1900 12:00:00");
    EXPECT_DOUBLE_EQ(field("WHEN").asDateTime(), 2.5);
    // A whole day count is midnight, and its text leaves the time out.
    field("WHEN").setAsDateTime(45356.0); // 05/03/2024
    EXPECT_EQ(field("WHEN").asString(), "05/03/2024");
}

TEST_F(Fields, nullIsDistinctFromTheEmptyText) {
    EXPECT_TRUE(field("TEXT").isNull());
    field("TEXT").setAsString("");
    EXPECT_FALSE(field("TEXT").isNull());
    // The empty text is stored as a value of its own. Since null also reads as "", only isNull or
    // the value itself can tell the two apart.
    EXPECT_EQ(field("TEXT").value(), Value(""));
    field("TEXT").clear();
    EXPECT_TRUE(field("TEXT").isNull());
    EXPECT_EQ(field("TEXT").asString(), "");
}

TEST(FieldSize, changesOnlyWhileTheSetIsClosedAndOnlyForText) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    Field& name = set.fieldByName("NAME");
    // Allowed here because the set has its fields but has not been opened yet.
    name.setSize(40);
    EXPECT_EQ(name.size(), 40);
    EXPECT_THROW(set.fieldByName("QTY").setSize(5), DataSetError);
    EXPECT_THROW(name.setSize(0), DataSetError);
    // Loading a packet opens the set, which from then on refuses a new size and keeps the 40 set
    // before.
    set.setData(testPacket(3));
    EXPECT_THROW(name.setSize(50), DataSetError);
    EXPECT_EQ(name.size(), 40);
    set.edit();
    // The size set while closed is the one assignments are checked against: 40 characters fit and
    // 41 do not.
    EXPECT_NO_THROW(name.setAsString(std::string(40, 'x')));
    EXPECT_THROW(name.setAsString(std::string(41, 'x')), DataSetError);
}

// A null pointer and a pointer to an empty text must give different values: the first is null, the
// second a text of length 0.
TEST(Values, nullPointerTextIsNull) {
    const char* missing = nullptr;
    EXPECT_TRUE(Value(missing).isNull());
    EXPECT_EQ(Value("").text(), "");
}

TEST_F(Fields, nullReadsAsZeroFalseAndEmpty) {
    EXPECT_EQ(field("COUNT").asInteger(), 0);
    EXPECT_EQ(field("AMOUNT").asFloat(), 0.0);
    EXPECT_FALSE(field("DONE").asBoolean());
    EXPECT_EQ(field("WHEN").asString(), "");
    // For a number the empty text means null, unlike in a text field, where it is kept as an empty
    // text.
    field("COUNT").setAsString("");
    EXPECT_TRUE(field("COUNT").isNull());
}

TEST_F(Fields, invalidTextForANumberRaisesNamingTheField) {
    // A known value, so that the last check can show the refused texts left it alone.
    field("COUNT").setAsInteger(3);
    // "1,5" would suit a float field but not an integer one, and "12x" shows that a number
    // followed by something else is not read in part.
    for (const char* bad : { "abc", "1,5", "12x" }) {
        try {
            field("COUNT").setAsString(bad);
            FAIL() << bad;
        } catch (const DataSetError& error) {
            EXPECT_NE(std::string(error.what()).find("'COUNT'"), std::string::npos) << error.what();
        }
    }
    // February 2024 has 29 days, so the date must be checked against the calendar and not just for
    // its shape.
    EXPECT_THROW(field("WHEN").setAsString("31/02/2024"), DataSetError);
    EXPECT_EQ(field("COUNT").asInteger(), 3);
}

// `name` becomes part of the test's name and `messagePart` is the word that tells which check
// refused the text.
struct RefusedTextCase {
    const char* name;
    const char* field;
    std::string text;
    const char* messagePart;
};

void PrintTo(const RefusedTextCase& c, std::ostream* out) {
    *out << c.name;
}

// The size cases are one character too long. "çãõéíú" counts as 6 characters against 5, although
// "çãõéí" with its 10 bytes is accepted above. The others are short enough and fail on the code
// page: U+0081 has no place in it, and a lone C3 is the start of a UTF-8 sequence that never ends.
const RefusedTextCase refusedTexts[] = {
    { "LongerThanSize", "TEXT", "abcdef", "tamanho" },
    { "FixedLongerThanSize", "FIXED", "abcde", "tamanho" },
    { "AccentsCountAsOneCharacter", "TEXT", "çãõéíú", "tamanho" },
    { "CharacterOutsideCodePage", "TEXT", "a\u4E2D", "Windows-1252" },
    { "CyrillicOutsideCodePage", "TEXT", "Д", "Windows-1252" },
    { "C1ControlOutsideCodePage", "TEXT", "\u0081", "Windows-1252" },
    { "InvalidUtf8", "TEXT", "\xC3", "Windows-1252" },
};

class RefusedText : public Fields, public ::testing::WithParamInterface<RefusedTextCase> {};

TEST_P(RefusedText, isRefusedWithAMessageNamingTheField) {
    const RefusedTextCase& c = GetParam();
    // Gives the field a value that the refused assignment must leave in place.
    field(c.field).setAsString("ok");
    try {
        field(c.field).setAsString(c.text);
        FAIL() << "accepted";
    } catch (const DataSetError& error) {
        const std::string message = error.what();
        // The message has to name both the field, in quotes, and the data set.
        EXPECT_NE(message.find(std::string("'") + c.field + "'"), std::string::npos) << message;
        EXPECT_NE(message.find("cdsCampos"), std::string::npos) << message;
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    }
    // Only two characters are compared because the fixed field returns "ok" padded with blanks to
    // 4.
    EXPECT_EQ(field(c.field).asString().substr(0, 2), "ok");
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// new rows of the table must keep to that.
INSTANTIATE_TEST_SUITE_P(Field, RefusedText, ::testing::ValuesIn(refusedTexts),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A field the user types into names itself in the user's words; its size is still checked as before.
TEST_F(Fields, aFieldWithANameForTheUserRefusesAMisfitCharacterInTheUsersWords) {
    // From here a misfit character is reported under this name, without the field or data set name
    // that RefusedText expects.
    field("TEXT").setNameForUser("A observação");
    struct Case {
        const char* text;
        const char* message;
    };
    // Characters that can be seen are shown as they are. Controls, the zero-width joiner U+200D
    // and the replacement character U+FFFD are given by code, and a broken UTF-8 byte has no code
    // to give.
    for (const Case& c : {
             Case { "a\u2713", "A observação contém o caractere ✓, que não pode ser gravado." },
             Case { "Д", "A observação contém o caractere Д, que não pode ser gravado." },
             Case { "\u0081", "A observação contém o caractere U+0081, que não pode ser gravado." },
             Case { "a\u200Db", "A observação contém o caractere U+200D, que não pode ser gravado." },
             Case { "a\xC3", "A observação contém um caractere inválido, que não pode ser gravado." },
             Case { "\uFFFD", "A observação contém o caractere U+FFFD, que não pode ser gravado." },
         }) {
        try {
            field("TEXT").setAsString(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const DataSetError& error) {
            // Compares the whole message, since it is meant to be read by the user as it stands.
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // Six characters against a size of 5, all within the code page, so only the size check can
    // refuse them.
    EXPECT_THROW(field("TEXT").setAsString("abcdef"), DataSetError);
    field("TEXT").setAsString("ção€");
    EXPECT_EQ(field("TEXT").asString(), "ção€");
}

TEST_F(Fields, windows1252PunctuationIsAccepted) {
    // Five characters of three bytes each: they fill the size of 5 exactly, though they take 15
    // bytes in UTF-8.
    field("TEXT").setAsString("€“”–…");
    EXPECT_EQ(field("TEXT").asString(), "€“”–…");
}

TEST_F(Fields, getTextGetsTheDisplayFlagAndAsStringBypassesIt) {
    field("TEXT").setAsString("1");
    std::vector<bool> flags;
    // The handler may call asString on its own field, because asString does not run the handler
    // again.
    field("TEXT").onGetText = [&](Field& f, std::string& text, bool displayText) {
        flags.push_back(displayText);
        text = f.asString() == "1" ? "Pendente" : "";
    };
    EXPECT_EQ(field("TEXT").displayText(), "Pendente");
    EXPECT_EQ(field("TEXT").text(), "Pendente");
    EXPECT_EQ(field("TEXT").asString(), "1");
    // displayText passes true and text passes false; the asString calls add no entry.
    EXPECT_EQ(flags, (std::vector<bool> { true, false }));
}

TEST_F(Fields, getTextStartsFromTheEmptyText) {
    field("TEXT").setAsString("abc");
    // Appending shows what the handler is given: were `text` filled with the value first, the
    // result would be "abc!".
    field("TEXT").onGetText = [](Field&, std::string& text, bool) {
        text += "!";
    };
    EXPECT_EQ(field("TEXT").displayText(), "!");
}

TEST_F(Fields, setTextGoesThroughOnSetText) {
    field("TEXT").setText("abc");
    EXPECT_EQ(field("TEXT").asString(), "abc");
    // The handler takes the place of the plain assignment and must store the value itself.
    // setAsString does not come back to onSetText, so this does not recurse.
    field("TEXT").onSetText = [](Field& f, std::string_view text) {
        f.setAsString(std::string(text) + "?");
    };
    field("TEXT").setText("xy");
    EXPECT_EQ(field("TEXT").asString(), "xy?");
}

TEST_F(Fields, validateCanVetoTheValue) {
    field("COUNT").setAsInteger(1);
    // The handler sees the new value through the field: with the old 1 it would not throw. When it
    // throws, the field goes back to 1.
    field("COUNT").onValidate = [](Field& f) {
        if (f.asInteger() < 0)
            throw DataSetError("negativo");
    };
    EXPECT_THROW(field("COUNT").setAsInteger(-5), DataSetError);
    EXPECT_EQ(field("COUNT").asInteger(), 1);
    field("COUNT").setAsInteger(5);
    EXPECT_EQ(field("COUNT").asInteger(), 5);
}

TEST_F(Fields, labelVisibilityAndMaskAreKept) {
    // Until a label is set, the field's name serves as one.
    EXPECT_EQ(field("TEXT").displayLabel(), "TEXT");
    field("TEXT").setDisplayLabel("Código");
    field("TEXT").setVisible(false);
    field("TEXT").setEditMask("9999;0; ");
    EXPECT_EQ(field("TEXT").displayLabel(), "Código");
    EXPECT_FALSE(field("TEXT").visible());
    EXPECT_EQ(field("TEXT").editMask(), "9999;0; ");
}

TEST(FieldDeclaration, isRefusedWhenItCannotWork) {
    DataSet set("cdsTeste");
    set.addField("A", FieldType::Text, 3);
    // Names are compared ignoring case, so "a" is a duplicate of "A".
    EXPECT_THROW(set.addField("a", FieldType::Integer), DataSetError);
    EXPECT_THROW(set.addField("B", FieldType::Text, 0), DataSetError);
    set.open();
    EXPECT_THROW(set.addField("C", FieldType::Integer), DataSetError);
    EXPECT_THROW(set.fieldByName("C"), DataSetError);
    // findField answers an unknown name with a null pointer, where fieldByName throws.
    EXPECT_EQ(set.findField("c"), nullptr);
    // Looking up by another case gives the very same field object, not a copy.
    EXPECT_EQ(&set.fieldByName("a"), &set.field(0));
    try {
        set.fieldByName("NMORCA");
    } catch (const DataSetError& error) {
        EXPECT_STREQ(error.what(), "Campo 'NMORCA' não encontrado em cdsTeste.");
    }
}

// A set with the calculated field LABEL, built from CODE and NAME of the row at hand.
// `calculations` counts the runs of the handler, so tests can tell whether a read caused one.
class Calculated : public ::testing::Test {
protected:
    Calculated() {
        declareTestFields(set);
        set.addField("LABEL", FieldType::Text, 12, FieldKind::Calculated);
        // Installed before the data is loaded, so the label of the first row is ready when a test
        // begins. Tests may replace it later.
        set.onCalcFields = [this](DataSet& s) {
            ++calculations;
            s.fieldByName("LABEL").setAsString(s.fieldByName("CODE").asString() + " - " +
                                               s.fieldByName("NAME").asString());
        };
        set.setData(testPacket(3));
    }
    DataSet set { "cdsTeste" };
    int calculations = 0;
};

TEST_F(Calculated, followsTheCurrentRowAndItsEdits) {
    Field& label = set.fieldByName("LABEL");
    EXPECT_EQ(label.asString(), "1 - Alpha");
    set.next();
    EXPECT_EQ(label.asString(), "2 - beta");
    set.edit();
    // Assigning a data field computes the label again before any post, and cancel brings back the
    // label of the stored row.
    set.fieldByName("NAME").setAsString("Beta");
    EXPECT_EQ(label.asString(), "2 - Beta");
    set.cancel();
    EXPECT_EQ(label.asString(), "2 - beta");
    // Reads row 3 while the set stays on row 2, whose label must be unchanged afterwards.
    EXPECT_EQ(set.displayTextAt(3, label), "3 - Gamma");
    EXPECT_EQ(label.asString(), "2 - beta");
}

TEST_F(Calculated, readingADataFieldOfAnotherRowComputesNothing) {
    const int before = calculations;
    EXPECT_EQ(set.displayTextAt(3, set.fieldByName("NAME")), "Gamma");
    // Rows of the set count from 1 and rows of a packet from 0, so row 2 here is row 1 there.
    EXPECT_EQ(set.valueAt(2, set.fieldByName("CODE")), set.data().value(1, "CODE"));
    EXPECT_EQ(calculations, before);
    // A calculated field, or a field whose text handler may read one, is computed for that row.
    EXPECT_EQ(set.displayTextAt(2, set.fieldByName("LABEL")), "2 - beta");
    EXPECT_EQ(calculations, before + 1);
    // With a text handler, even a data field may depend on calculated ones, so LABEL has to be
    // computed for row 3 before the handler runs.
    set.fieldByName("NAME").onGetText = [](Field& field, std::string& text, bool) {
        text = field.dataSet().fieldByName("LABEL").asString();
    };
    EXPECT_EQ(set.displayTextAt(3, set.fieldByName("NAME")), "3 - Gamma");
    // The set is still on row 1, and its label must not be left with the values computed for row
    // 3.
    EXPECT_EQ(set.fieldByName("LABEL").asString(), "1 - Alpha");
}

TEST_F(Calculated, isNeverStoredNorCountedAsAChange) {
    set.edit(); // computes the label again
    // The handler has just assigned LABEL, yet that does not mark the row as modified.
    EXPECT_FALSE(set.modified());
    set.checkBrowseMode();
    EXPECT_EQ(set.changeCount(), 0);
    set.edit();
    // Posting without a change still gives two delta rows, the second holding only unassigned
    // values.
    set.post();
    const Packet delta = set.delta();
    ASSERT_EQ(delta.rowCount(), 2u);
    for (const Value& value : delta.rowValues(1))
        EXPECT_TRUE(value.isUnassigned());
    // LABEL is no column of the data or the delta: indexOf returns -1 for it.
    EXPECT_EQ(set.data().indexOf("LABEL"), -1);
    EXPECT_EQ(set.delta().indexOf("LABEL"), -1);
    set.edit();
    EXPECT_FALSE(set.modified());
}

TEST_F(Calculated, canBeAssignedOnlyInsideOnCalcFields) {
    set.edit();
    // Being in edit mode is not enough; a calculated field takes values only while onCalcFields
    // runs.
    EXPECT_THROW(set.fieldByName("LABEL").setAsString("x"), DataSetError);
    set.cancel();
    // The reverse also holds: inside the handler a data field cannot be assigned. Moving to the
    // next row runs the handler, so the error comes out of next().
    set.onCalcFields = [](DataSet& s) {
        s.fieldByName("NAME").setAsString("x");
    };
    EXPECT_THROW(set.next(), DataSetError);
}

TEST_F(Calculated, overTheSizeIsRefused) {
    set.onCalcFields = [](DataSet& s) {
        // Thirteen characters against the size of 12: calculated fields go through the size check
        // too.
        s.fieldByName("LABEL").setAsString("0123456789abc");
    };
    EXPECT_THROW(set.next(), DataSetError);
}

} // namespace
} // namespace pqv::data::testing
