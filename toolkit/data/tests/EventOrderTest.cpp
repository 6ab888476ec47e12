// The order of events of every data-set operation, as data-aware controls and the screen see it.
#include "DataSetFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace pqv::data::testing {
namespace {

using Events = std::vector<std::string>;

struct EventOrderCase {
    const char* name;
    std::function<void(DataSet&)> setup; // brings the set to the starting point (events not recorded)
    std::function<void(DataSet&)> action;
    // Compared as a whole, so an extra event fails the case as much as a missing one; an empty
    // list means the action must be silent.
    Events expected;
};

void PrintTo(const EventOrderCase& c, std::ostream* out) {
    *out << c.name;
}

void loadThreeRows(DataSet& set) {
    set.setData(testPacket(3));
}

// The state changes before NewRecord, so that handler can assign fields, and the record refresh
// follows so that controls see the defaults. These lists must stay above the case table: objects
// at namespace scope in one file are initialised in order of definition, and the table copies
// them.
const Events insertSequence = { "BeforeInsert", "BeforeScroll", "SC:Insert",  "NewRecord",
                                "DC",           "AfterInsert",  "AfterScroll" };
// No scroll pair here: posting, even of a new row, stays on the same record.
const Events postSequence = { "BeforePost", "SC:Browse", "DC", "AfterPost" };
const Events cancelEditSequence = { "BeforeCancel", "SC:Browse", "DC", "AfterCancel" };
const Events scrollSequence = { "BeforeScroll", "DC", "AfterScroll" };

// Joins whole sequences, for actions that first have to leave an edit and then do their own work.
Events concat(std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// loadThreeRows serves as setup where the start is an open set on row 1, and as action where the
// load itself is measured.
const EventOrderCase cases[] = {
    { "LoadIntoClosedSet",
      [](DataSet&) {},
      loadThreeRows,
      { "BeforeOpen", "SC:Browse", "DC", "AfterOpen", "AfterScroll" } },
    { "LoadIntoOpenSetIsCloseThenOpen",
      loadThreeRows,
      loadThreeRows,
      { "BeforeClose", "SC:Inactive", "AfterClose", "BeforeOpen", "SC:Browse", "DC", "AfterOpen",
        "AfterScroll" } },
    { "LoadEmptyPacketHasNoAfterScroll",
      [](DataSet&) {},
      [](DataSet& s) { s.setData(testPacket(0)); },
      { "BeforeOpen", "SC:Browse", "DC", "AfterOpen" } },
    { "OpenWithDeclaredFields",
      [](DataSet&) {},
      [](DataSet& s) { s.open(); },
      { "BeforeOpen", "SC:Browse", "DC", "AfterOpen" } },
    { "Close", loadThreeRows, [](DataSet& s) { s.close(); }, { "BeforeClose", "SC:Inactive", "AfterClose" } },
    { "EditFromBrowse",
      loadThreeRows,
      [](DataSet& s) { s.edit(); },
      { "BeforeEdit", "SC:Edit", "DC", "AfterEdit" } },
    { "EditWhileEditingDoesNothing",
      [](DataSet& s) {
          loadThreeRows(s);
          s.edit();
      },
      [](DataSet& s) { s.edit(); },
      {} },
    { "EditWhileInsertingDoesNothing",
      [](DataSet& s) {
          loadThreeRows(s);
          s.append();
      },
      [](DataSet& s) { s.edit(); },
      {} },
    { "EditOnEmptySetInserts", [](DataSet& s) { s.setData(testPacket(0)); }, [](DataSet& s) { s.edit(); },
      insertSequence },
    { "Insert", loadThreeRows, [](DataSet& s) { s.insert(); }, insertSequence },
    { "Append", loadThreeRows, [](DataSet& s) { s.append(); }, insertSequence },
    { "AppendWhileEditingModifiedPostsFirst",
      [](DataSet& s) {
          // A modified edit is posted before the new row starts, so both full sequences appear,
          // post first.
          loadThreeRows(s);
          s.edit();
          s.fieldByName("NAME").setAsString("x");
      },
      [](DataSet& s) { s.append(); }, concat({ postSequence, insertSequence }) },
    { "AppendWhileEditingUnmodifiedCancelsFirst",
      [](DataSet& s) {
          // Without an assignment the same append cancels the edit, and nothing is written.
          loadThreeRows(s);
          s.edit();
      },
      [](DataSet& s) { s.append(); }, concat({ cancelEditSequence, insertSequence }) },
    { "PostEdit",
      [](DataSet& s) {
          loadThreeRows(s);
          s.edit();
          s.fieldByName("NAME").setAsString("x");
      },
      [](DataSet& s) { s.post(); }, postSequence },
    { "PostInsert",
      [](DataSet& s) {
          loadThreeRows(s);
          s.append();
          s.fieldByName("CODE").setAsString("9");
      },
      [](DataSet& s) { s.post(); }, postSequence },
    { "CancelEdit",
      [](DataSet& s) {
          loadThreeRows(s);
          s.edit();
      },
      [](DataSet& s) { s.cancel(); }, cancelEditSequence },
    { "CancelInsert",
      [](DataSet& s) {
          // Cancelling an insert moves back to the earlier row, hence the scroll pair that a
          // cancelled edit lacks.
          loadThreeRows(s);
          s.insert();
      },
      [](DataSet& s) { s.cancel(); },
      { "BeforeCancel", "BeforeScroll", "SC:Browse", "DC", "AfterCancel", "AfterScroll" } },
    { "CancelInBrowseDoesNothing", loadThreeRows, [](DataSet& s) { s.cancel(); }, {} },
    { "Delete",
      loadThreeRows,
      [](DataSet& s) { s.deleteRecord(); },
      { "BeforeDelete", "BeforeScroll", "DC", "AfterDelete", "AfterScroll" } },
    { "DeleteWhileInsertingCancels",
      [](DataSet& s) {
          // The pending row is not stored yet, so deleteRecord just cancels it: no Delete events,
          // and the loaded rows stay.
          loadThreeRows(s);
          s.append();
      },
      [](DataSet& s) { s.deleteRecord(); },
      { "BeforeCancel", "BeforeScroll", "SC:Browse", "DC", "AfterCancel", "AfterScroll" } },
    { "DeleteWhileEditingModifiedPostsFirst",
      [](DataSet& s) {
          loadThreeRows(s);
          s.edit();
          s.fieldByName("NAME").setAsString("x");
      },
      [](DataSet& s) { s.deleteRecord(); },
      concat({ postSequence, { "BeforeDelete", "BeforeScroll", "DC", "AfterDelete", "AfterScroll" } }) },
    { "Next", loadThreeRows, [](DataSet& s) { s.next(); }, scrollSequence },
    { "NextOnLastRowStillScrolls",
      [](DataSet& s) {
          // moveBy(2) goes from row 1 to row 3 without setting eof. The next call therefore still
          // counts as a scroll and finds the end.
          loadThreeRows(s);
          s.moveBy(2);
      },
      [](DataSet& s) { s.next(); }, scrollSequence },
    { "NextAtEofDoesNothing",
      [](DataSet& s) {
          // last sets eof along with the position, which is why next is silent here but not from
          // the same row reached by moveBy.
          loadThreeRows(s);
          s.last();
      },
      [](DataSet& s) { s.next(); },
      {} },
    { "PriorAtBofDoesNothing", loadThreeRows, [](DataSet& s) { s.prior(); }, {} },
    { "NextWhileEditingUnmodifiedCancels",
      [](DataSet& s) {
          loadThreeRows(s);
          s.edit();
      },
      [](DataSet& s) { s.next(); }, concat({ cancelEditSequence, scrollSequence }) },
    { "NextWhileEditingModifiedPosts",
      [](DataSet& s) {
          // One assigned field is enough to turn the cancel of the case above into a post.
          loadThreeRows(s);
          s.edit();
          s.fieldByName("QTY").setAsInteger(1);
      },
      [](DataSet& s) { s.next(); }, concat({ postSequence, scrollSequence }) },
    { "FirstOnFirstRowStillScrolls", loadThreeRows, [](DataSet& s) { s.first(); }, scrollSequence },
    { "Last", loadThreeRows, [](DataSet& s) { s.last(); }, scrollSequence },
    { "FieldAssignment",
      [](DataSet& s) {
          loadThreeRows(s);
          s.edit();
      },
      [](DataSet& s) { s.fieldByName("NAME").setAsString("x"); },
      { "DC:NAME" } },
    { "LocateFound", loadThreeRows, [](DataSet& s) { s.locate("CODE", "3"); }, scrollSequence },
    { "LocateNotFoundFiresOnlyBeforeScroll",
      loadThreeRows,
      [](DataSet& s) { s.locate("CODE", "7"); },
      { "BeforeScroll" } },
    { "CancelUpdatesRefreshesOnly",
      [](DataSet& s) {
          // The deletion gives the log something to undo. Bringing the row back is reported as a
          // refresh, not as a scroll.
          loadThreeRows(s);
          s.deleteRecord();
      },
      [](DataSet& s) { s.cancelUpdates(); },
      { "DC" } },
    { "EmptyDataSetRefreshesOnly", loadThreeRows, [](DataSet& s) { s.emptyDataSet(); }, { "DC" } },
    { "EmptyDataSetWhileEditingModifiedPostsFirst",
      [](DataSet& s) {
          loadThreeRows(s);
          s.edit();
          s.fieldByName("NAME").setAsString("x");
      },
      [](DataSet& s) { s.emptyDataSet(); }, concat({ postSequence, { "DC" } }) },
    { "EmptyDataSetWhileInsertingUnmodifiedCancelsFirst",
      [](DataSet& s) {
          // The first six events come from cancelling the new row; the last DC is the emptying
          // itself.
          loadThreeRows(s);
          s.append();
      },
      [](DataSet& s) { s.emptyDataSet(); },
      { "BeforeCancel", "BeforeScroll", "SC:Browse", "DC", "AfterCancel", "AfterScroll", "DC" } },
    { "MergeChangeLogIsSilent",
      [](DataSet& s) {
          // The row is already gone from view, so accepting its deletion changes nothing that
          // controls show.
          loadThreeRows(s);
          s.deleteRecord();
      },
      [](DataSet& s) { s.mergeChangeLog(); },
      {} },
};

// The plain tests further down share just the name: the parameterised suite runs as
// DataSet/EventOrder.
class EventOrder : public ::testing::TestWithParam<EventOrderCase> {};

TEST_P(EventOrder, firesTheEventsInOrder) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    // Attached before setup, so the set has its handlers from the start; take below then throws
    // away what setup fired.
    EventTrace trace(set);
    GetParam().setup(set);
    trace.take();
    GetParam().action(set);
    EXPECT_EQ(trace.take(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(DataSet, EventOrder, ::testing::ValuesIn(cases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(EventOrder, calculatedFieldsAreComputedBeforeTheDataChangeOfEveryRowChange) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    // LABEL is not a column of the packet; its value comes from onCalcFields.
    set.addField("LABEL", FieldType::Text, 30, FieldKind::Calculated);
    EventTrace trace(set);
    set.onCalcFields = [&](DataSet& s) {
        // Written straight into the trace so that its place among the other events can be checked.
        // The assignment below sends no DC:LABEL, as the expected lists show.
        trace.events.push_back("Calc");
        s.fieldByName("LABEL").setAsString(s.fieldByName("CODE").asString() + "-" +
                                           s.fieldByName("NAME").asString());
    };
    set.setData(testPacket(3));
    EXPECT_EQ(trace.take(), (Events { "BeforeOpen", "SC:Browse", "Calc", "DC", "AfterOpen", "AfterScroll" }));
    set.next();
    EXPECT_EQ(trace.take(), (Events { "BeforeScroll", "Calc", "DC", "AfterScroll" }));
    EXPECT_EQ(set.fieldByName("LABEL").asString(), "2-beta");
    set.edit();
    // Calc comes ahead of SC:Edit, whereas on post it follows SC:Browse. In both it precedes DC,
    // so a control that redraws on DC reads a current LABEL.
    EXPECT_EQ(trace.take(), (Events { "BeforeEdit", "Calc", "SC:Edit", "DC", "AfterEdit" }));
    set.fieldByName("NAME").setAsString("Beta");
    EXPECT_EQ(trace.take(), (Events { "Calc", "DC:NAME" }));
    EXPECT_EQ(set.fieldByName("LABEL").asString(), "2-Beta");
    set.post();
    EXPECT_EQ(trace.take(), (Events { "BeforePost", "SC:Browse", "Calc", "DC", "AfterPost" }));
}

TEST(EventOrder, fieldAssignmentValidatesBeforeStoringAndNotifiesBeforeOnChange) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    EventTrace trace(set);
    set.setData(testPacket(3));
    Field& name = set.fieldByName("NAME");
    std::string seenInValidate;
    // During validation asString already gives the proposed value, though the row does not yet
    // count as modified.
    name.onValidate = [&](Field& f) {
        trace.events.push_back("Validate");
        seenInValidate = f.asString();
        EXPECT_FALSE(set.modified());
    };
    // Runs after DC:NAME, so controls have already been told when this handler reacts.
    name.onChange = [&](Field&) {
        trace.events.push_back("Change");
    };
    set.edit();
    trace.take();
    name.setAsString("novo");
    EXPECT_EQ(trace.take(), (Events { "Validate", "DC:NAME", "Change" }));
    EXPECT_EQ(seenInValidate, "novo");
    EXPECT_TRUE(set.modified());
}

TEST(EventOrder, stateChangeIsSentOnlyWhenTheStateReallyChanges) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    EventTrace trace(set);
    set.setData(testPacket(3));
    set.edit();
    // Already editing, so this sends nothing; neither do the assignment and the move to the first
    // row, which stay within one state.
    set.edit();
    set.fieldByName("NAME").setAsString("x");
    set.post();
    set.first();
    int stateChanges = 0;
    for (const std::string& event : trace.take())
        stateChanges += event.starts_with("SC:") ? 1 : 0;
    EXPECT_EQ(stateChanges, 3); // Browse (open), Edit, Browse (post)
}

} // namespace
} // namespace pqv::data::testing
