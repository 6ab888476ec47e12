// How scenario lines write the values of calls and packet rows: kinds are told apart (a date-time is no
// number, a number no text), and a packet's rows are checked field by field.
#include "host/ScriptModeValues.h"

#include "toolkit/data/PacketBuilder.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/ScenarioRunner.h"
#include "toolkit/ui/ScenarioScript.h"

#include <gtest/gtest.h>

namespace pqv::host {
namespace {

// The order of the members matters: app is built from backend and runner from both, and
// destruction runs the other way round.
class ScriptValues : public testing::Test {
protected:
    ui::HeadlessBackend backend;
    ui::Application app { backend };
    ui::ScenarioRunner runner { app, backend };

    // Whether the one word of "expect x WORD" writes the value.
    template <typename... Extra>
    bool matches(const std::string& word, const auto& value, Extra... extra) {
        // Words are counted from zero: "expect" is 0, "x" is 1 and the word under test is 2, hence
        // the index passed below.
        const ui::ScenarioLine line = ui::ScenarioScript::parse("expect x " + word).lines().at(0);
        return wordMatches(runner, line, 2, value, extra...);
    }
};

TEST_F(ScriptValues, CallArgumentsOfEachKind) {
    struct Case {
        const char* word;
        rpc::Variant value;
        bool matches;
    };
    // Quotes make a word text and a bare number matches only numbers, whether whole or floating: 2
    // equals both 2 and 2.0. Dates are written day first and compared as days since 30/12/1899, so
    // 10/05/2024 is 45422 and noon on that day 45422.5. An empty text and null are different
    // values, and true does not match the text "T".
    const std::vector<Case> cases {
        { "\"0002\"", rpc::Variant("0002"), true },
        { "\"0002\"", rpc::Variant(2), false },
        { "2", rpc::Variant("2"), false },
        { "2", rpc::Variant(2), true },
        { "2", rpc::Variant(2.0), true },
        { "1.5", rpc::Variant(1.5), true },
        { "\"\"", rpc::Variant(""), true },
        { "\"\"", rpc::Variant(), false },
        { "null", rpc::Variant(), true },
        { "true", rpc::Variant(true), true },
        { "true", rpc::Variant("T"), false },
        { "date:0", rpc::Variant(rpc::DateTime { 0 }), true },
        { "date:0", rpc::Variant(0), false },
        { "0", rpc::Variant(rpc::DateTime { 0 }), false },
        { "date:10/05/2024", rpc::Variant(rpc::DateTime { 45422 }), true },
        { "date:10/05/2024T12:00:00", rpc::Variant(rpc::DateTime { 45422.5 }), true },
        { "date:10/05/2024", rpc::Variant(rpc::DateTime { 45423 }), false },
        { "packet", rpc::Variant(rpc::EncodedPacket {}), true },
        { "packet", rpc::Variant("packet"), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(matches(c.word, c.value), c.matches) << c.word << " against " << valueWord(c.value);
}

TEST_F(ScriptValues, PacketFieldsCompareFixedTextWithoutItsPaddingAndKnowUnassigned) {
    // The same padded value is compared twice, and only the field type differs: trailing blanks
    // are ignored for FixedText but count for Text.
    EXPECT_TRUE(matches("\"P\"", data::Value("P    "), data::FieldType::FixedText));
    EXPECT_FALSE(matches("\"P\"", data::Value("P    "), data::FieldType::Text));
    EXPECT_TRUE(matches("unassigned", data::Value::unassigned(), data::FieldType::Text));
    // A field that was never assigned is not the same as a null one, so each needs its own word.
    EXPECT_FALSE(matches("null", data::Value::unassigned(), data::FieldType::Text));
    // After "date:" a plain day number is accepted as well as a calendar date; without the prefix
    // the same number does not match a date-time.
    EXPECT_TRUE(matches("date:45422", data::Value::dateTime(45422), data::FieldType::DateTime));
    EXPECT_FALSE(matches("45422", data::Value::dateTime(45422), data::FieldType::DateTime));
}

TEST_F(ScriptValues, AWordThatWritesNoValueIsAMalformedLine) {
    // The word has no quotes and is neither a number nor one of the known words, so it writes no
    // value, even though the value compared below holds the same letters.
    const std::string script = "expect x Ótimo\n";
    ui::ScenarioResult result;
    runner.addExpectation("x", [this](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        // The result is dropped on purpose: a mere mismatch could not fail this run, so the
        // failure seen below has to come from the malformed word. Calling it inside a run lets the
        // runner turn that error into a failed result with its line.
        wordMatches(r, line, 2, rpc::Variant("Ótimo"));
    });
    result = runner.run(ui::ScenarioScript::parse(script, "exemplo"));
    EXPECT_FALSE(result.passed);
    // Script lines are numbered from 1.
    EXPECT_EQ(result.line, 1);
}

TEST_F(ScriptValues, PacketRowsAreCheckedByStatusAndFields) {
    data::PacketBuilder builder(
        { { "CODE", data::FieldType::Text, 4, 0 }, { "NAME", data::FieldType::Text, 10, 0 } });
    // A row appended by the builder counts as unmodified, which the status cases below depend on.
    builder.appendRow({ "1", "velho" });
    const data::Packet packet = builder.finish();
    struct Case {
        const char* line;
        bool passes;
    };
    // Rows are numbered from 1, so row 2 does not exist here. The status word may be left out and
    // a line may name only some of the fields. A wrong value, a wrong status, an absent row and an
    // unknown field each fail the line.
    const std::vector<Case> cases {
        { "expect pacote rows 1", true },
        { "expect pacote rows 2", false },
        { "expect pacote row 1 unmodified CODE \"1\" NAME \"velho\"", true },
        { "expect pacote row 1 NAME \"novo\"", false },
        { "expect pacote row 1 modified", false },
        { "expect pacote row 2 CODE \"1\"", false },
        { "expect pacote row 1 OUTRO \"1\"", false },
    };
    // Index 2 is the first word after the expectation's name. The packet is captured by reference
    // and has to outlive every run below.
    runner.addExpectation("pacote", [&](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        expectPacket(r, line, 2, packet, "pacote");
    });
    // One runner and one registration serve all the cases, so a failed run must leave nothing
    // behind that affects the next.
    for (const Case& c : cases)
        EXPECT_EQ(runner.run(ui::ScenarioScript::parse(c.line)).passed, c.passes) << c.line;
}

} // namespace
} // namespace pqv::host
