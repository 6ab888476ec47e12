// The change log: change count, delta contents, merge, cancel updates, data round trips.
#include "DataSetFixture.h"

#include "toolkit/data/DataSetError.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace pqv::data::testing {
namespace {

// Each test gets a new fixture whose set holds the rows with codes 1, 2 and 3 (Alpha, beta, Gamma)
// and no pending changes.
class ChangeLog : public ::testing::Test {
protected:
    ChangeLog() {
        declareTestFields(set);
        set.setData(testPacket(3));
    }

    // `recNo` is the row's present position from 1, not its CODE: once code 1 is deleted, position
    // 1 is code 2. The edited row stays current, which the tests of updateStatus and recNo rely
    // on.
    void editName(int recNo, const char* text) {
        set.first();
        set.moveBy(recNo - 1);
        set.edit();
        set.fieldByName("NAME").setAsString(text);
        set.post();
    }

    // The fields not set here stay null, and the new row stays current after the post.
    void appendRow(const char* code, const char* text) {
        set.append();
        set.fieldByName("CODE").setAsString(code);
        set.fieldByName("NAME").setAsString(text);
        set.post();
    }

    void deleteCode(const char* code) {
        // A failed assertion leaves this helper before deleteRecord, so a missing code never
        // deletes whichever row happens to be current.
        ASSERT_TRUE(set.locate("CODE", code));
        set.deleteRecord();
    }

    std::vector<std::string> names() { return columnTexts(set, "NAME"); }

    DataSet set { "cdsTeste" };
};

using DeltaEntry = std::tuple<UpdateStatus, std::string>; // status, CODE

// Reduces a delta to comparable pairs without regard to order. A multiset is needed because an
// edit that leaves CODE alone gives a Modified row with CODE unassigned, so two such edits give
// two equal pairs that a set would merge.
std::multiset<DeltaEntry> entries(const Packet& delta) {
    std::multiset<DeltaEntry> all;
    for (std::size_t i = 0; i < delta.rowCount(); ++i) {
        const Value code = delta.value(i, "CODE");
        all.insert({ delta.status(i), code.isUnassigned() ? "<unassigned>" : code.text() });
    }
    return all;
}

TEST_F(ChangeLog, countsRowsNotChanges) {
    editName(1, "first");
    editName(1, "again");
    // Two edits of one row share one log entry.
    EXPECT_EQ(set.changeCount(), 1);
    appendRow("4", "new");
    editName(4, "new, edited");
    // Editing an inserted row keeps it a single insertion, so the count goes from 1 to 2, not 3.
    EXPECT_EQ(set.changeCount(), 2);
    deleteCode("2");
    EXPECT_EQ(set.changeCount(), 3);
}

TEST_F(ChangeLog, insertionDeletedBeforeMergeLeavesNoTrace) {
    appendRow("4", "new");
    EXPECT_EQ(set.changeCount(), 1);
    // The appended row is still current, so this deletes code 4. The insertion and its deletion
    // cancel out instead of leaving a Deleted entry for a row the base never had.
    set.deleteRecord();
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(set.delta().rowCount(), 0u);
}

TEST_F(ChangeLog, updateStatusFollowsTheRow) {
    EXPECT_EQ(set.updateStatus(), UpdateStatus::Unmodified);
    editName(2, "changed");
    EXPECT_EQ(set.updateStatus(), UpdateStatus::Modified);
    set.append();
    // The status is Inserted even before the new row is posted.
    EXPECT_EQ(set.updateStatus(), UpdateStatus::Inserted);
    set.fieldByName("CODE").setAsString("9");
    set.post();
    EXPECT_EQ(set.updateStatus(), UpdateStatus::Inserted);
    set.mergeChangeLog();
    EXPECT_EQ(set.updateStatus(), UpdateStatus::Unmodified);
}

TEST_F(ChangeLog, modificationIsTheOriginalFollowedByOnlyTheChangedValues) {
    editName(1, "changed");
    const Packet delta = set.delta();
    ASSERT_EQ(delta.rowCount(), 2u);
    EXPECT_EQ(delta.status(0), UpdateStatus::Unmodified);
    // The values before the edit, in field order; a receiver can find the row by them, since the
    // Modified row that follows has no CODE.
    EXPECT_EQ(delta.rowValues(0), (std::vector<Value> { "1", "Alpha", "A", 10 }));
    EXPECT_EQ(delta.status(1), UpdateStatus::Modified);
    EXPECT_EQ(delta.rowValues(1), (std::vector<Value> { Value::unassigned(), "changed", Value::unassigned(),
                                                        Value::unassigned() }));
}

// Null in a Modified row means that the field was cleared, unassigned that it was not touched. If
// the two were mixed up, clearing a field would be lost. The edit needs no move because loading
// leaves the first row current.
TEST_F(ChangeLog, modificationToNullIsNullNotUnassigned) {
    set.edit();
    set.fieldByName("QTY").clear();
    set.post();
    const Packet delta = set.delta();
    ASSERT_EQ(delta.rowCount(), 2u);
    EXPECT_TRUE(delta.value(1, "QTY").isNull());
    EXPECT_TRUE(delta.value(1, "NAME").isUnassigned());
}

TEST_F(ChangeLog, insertionCarriesTheNewRowAndDeletionTheBaseValues) {
    editName(2, "edited, then gone");
    deleteCode("2");
    appendRow("4", "new");
    const Packet delta = set.delta();
    // The edit and the deletion of code 2 collapse into one Deleted row, which carries "beta" from
    // the base and not the edited name. With the insertion that makes two rows.
    ASSERT_EQ(delta.rowCount(), 2u);
    EXPECT_EQ(delta.status(0), UpdateStatus::Deleted);
    EXPECT_EQ(delta.rowValues(0), (std::vector<Value> { "2", "beta", "B", 20 }));
    EXPECT_EQ(delta.status(1), UpdateStatus::Inserted);
    EXPECT_EQ(delta.rowValues(1), (std::vector<Value> { "4", "new", Value(), Value() }));
}

// Four rows are changed, in the order 4, 3, 1, 2. The two edits take two delta rows each and the
// insertion and deletion one each, six in all. The pairs are compared first without order, then
// the statuses in order.
TEST_F(ChangeLog, deltaHasTheChangedRowsInTheOrderTheyWereFirstChanged) {
    appendRow("4", "new");
    editName(3, "third");
    deleteCode("1");
    editName(1, "now first"); // code 2
    EXPECT_EQ(entries(set.delta()),
              (std::multiset<DeltaEntry> { { UpdateStatus::Inserted, "4" },
                                           { UpdateStatus::Unmodified, "3" },
                                           { UpdateStatus::Modified, "<unassigned>" },
                                           { UpdateStatus::Deleted, "1" },
                                           { UpdateStatus::Unmodified, "2" },
                                           { UpdateStatus::Modified, "<unassigned>" } }));
    const Packet delta = set.delta();
    std::vector<UpdateStatus> order;
    for (std::size_t i = 0; i < delta.rowCount(); ++i)
        order.push_back(delta.status(i));
    EXPECT_EQ(order, (std::vector<UpdateStatus> { UpdateStatus::Inserted, UpdateStatus::Unmodified,
                                                  UpdateStatus::Modified, UpdateStatus::Deleted,
                                                  UpdateStatus::Unmodified, UpdateStatus::Modified }));
}

TEST_F(ChangeLog, mergeMakesTheCurrentValuesTheBase) {
    editName(1, "changed");
    deleteCode("2");
    appendRow("4", "new");
    set.mergeChangeLog();
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(set.delta().rowCount(), 0u);
    // There is nothing left to cancel after a merge: the deleted row stays away and the inserted
    // one stays.
    set.cancelUpdates();
    EXPECT_EQ(names(), (std::vector<std::string> { "changed", "Gamma", "new" }));
    editName(1, "again");
    const Packet delta = set.delta();
    ASSERT_EQ(delta.rowCount(), 2u);
    // The original half of the new modification shows the merged name, not "Alpha".
    EXPECT_EQ(delta.value(0, "NAME"), Value("changed"));
}

TEST_F(ChangeLog, cancelUpdatesUndoesEverythingSinceTheLastMerge) {
    editName(1, "merged");
    set.mergeChangeLog();
    editName(1, "changed");
    deleteCode("2");
    appendRow("4", "new");
    set.cancelUpdates();
    EXPECT_EQ(set.changeCount(), 0);
    // The undo stops at the merge, so row 1 returns to "merged" and not to "Alpha".
    EXPECT_EQ(names(), (std::vector<std::string> { "merged", "beta", "Gamma" }));
    EXPECT_EQ(set.state(), DataSetState::Browse);
}

// Deletes in the order 2, 1, 3, so putting rows back in the order of deletion, or its reverse,
// would fail: each must return to its original place.
TEST_F(ChangeLog, cancelUpdatesBringsDeletedRowsBackInTheirPlaces) {
    deleteCode("2");
    deleteCode("1");
    deleteCode("3");
    EXPECT_TRUE(set.isEmpty());
    set.cancelUpdates();
    EXPECT_EQ(names(), (std::vector<std::string> { "Alpha", "beta", "Gamma" }));
}

TEST_F(ChangeLog, pendingDeletionIsUndoneTogetherWithALaterChange) {
    // A deletion that was not sent stays in the log; a later failed send cancels both.
    deleteCode("2");
    editName(2, "edited after"); // code 3
    EXPECT_EQ(set.changeCount(), 2);
    set.cancelUpdates();
    EXPECT_EQ(names(), (std::vector<std::string> { "Alpha", "beta", "Gamma" }));
    EXPECT_EQ(set.changeCount(), 0);
}

// One edit is posted and a second is still open on the same row. Both must go, but only the open
// one raises a cancel event, hence the count of 1.
TEST_F(ChangeLog, cancelUpdatesDiscardsAnUnpostedEditWithItsCancelEvents) {
    editName(1, "posted");
    set.edit();
    set.fieldByName("NAME").setAsString("unposted");
    int cancels = 0;
    set.afterCancel = [&](DataSet&) {
        ++cancels;
    };
    set.cancelUpdates();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_EQ(names(), (std::vector<std::string> { "Alpha", "beta", "Gamma" }));
}

// The current row is followed by identity, not by position: code 3 is row 2 while code 1 is
// deleted and becomes row 3 when code 1 returns.
TEST_F(ChangeLog, cancelUpdatesKeepsTheCurrentRowWhenItStillExists) {
    deleteCode("1");
    editName(2, "changed"); // code 3, now row 2
    EXPECT_EQ(set.recNo(), 2);
    set.cancelUpdates();
    EXPECT_EQ(set.fieldByName("CODE").asString(), "3");
    EXPECT_EQ(set.fieldByName("NAME").asString(), "Gamma");
    EXPECT_EQ(set.recNo(), 3);
}

TEST_F(ChangeLog, dataCarriesThePendingChangesIntoAnotherSet) {
    editName(1, "changed");
    deleteCode("2");
    appendRow("4", "new");
    DataSet copy("cdsCopia");
    copy.setData(set.data());
    EXPECT_EQ(copy.changeCount(), 3);
    EXPECT_EQ(columnTexts(copy, "NAME"), (std::vector<std::string> { "changed", "Gamma", "new" }));
    EXPECT_EQ(entries(copy.delta()), entries(set.delta()));
    // The packet carries the base values too, not just the current ones; otherwise the copy could
    // not undo changes made in the other set.
    copy.cancelUpdates();
    EXPECT_EQ(columnTexts(copy, "NAME"), (std::vector<std::string> { "Alpha", "beta", "Gamma" }));
}

TEST_F(ChangeLog, dataSurvivesEncodingWithItsChangeLog) {
    editName(3, "changed");
    deleteCode("1");
    DataSet copy("cdsCopia");
    copy.setData(Packet::decode(set.data().encode()));
    EXPECT_EQ(copy.changeCount(), 2);
    EXPECT_EQ(entries(copy.delta()), entries(set.delta()));
    // Stronger than comparing the entries: the packet made from the decoded copy must equal the
    // source's packet as a whole.
    EXPECT_EQ(copy.data(), set.data());
}

TEST_F(ChangeLog, emptyDataSetDropsRowsAndLogAndStaysOpen) {
    editName(1, "changed");
    deleteCode("2");
    set.emptyDataSet();
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_TRUE(set.eof());
    EXPECT_TRUE(set.bof());
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(set.delta().rowCount(), 0u);
    EXPECT_EQ(set.data().rowCount(), 0u);
    // The base rows went with the log, so canceling brings nothing back.
    set.cancelUpdates();
    EXPECT_TRUE(set.isEmpty());
    appendRow("9", "again");
    EXPECT_EQ(names(), (std::vector<std::string> { "again" }));
    set.close();
    // Emptying needs an open data set; on a closed one it throws.
    EXPECT_THROW(set.emptyDataSet(), DataSetError);
}

TEST_F(ChangeLog, loadingReplacesRowsAndChangeLog) {
    editName(1, "changed");
    // Loads over an open set with a pending edit: the edit is dropped without an error and the
    // first row becomes current.
    set.setData(testPacket(2));
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(names(), (std::vector<std::string> { "Alpha", "beta" }));
    EXPECT_EQ(set.recNo(), 1);
}

TEST_F(ChangeLog, aDeltaWithUnassignedValuesLoadsAsFullRows) {
    editName(2, "changed");
    DataSet copy("cdsCopia");
    // The delta has two rows for the one edit, the original and the changed values. Loading joins
    // them into one record with one pending change: CODE, unassigned in the second row, is filled
    // from the first as "2", and canceling goes back to "beta".
    copy.setData(set.delta());
    EXPECT_EQ(copy.changeCount(), 1);
    EXPECT_EQ(copy.recordCount(), 1);
    EXPECT_EQ(copy.fieldByName("CODE").asString(), "2");
    EXPECT_EQ(copy.fieldByName("NAME").asString(), "changed");
    copy.cancelUpdates();
    EXPECT_EQ(copy.fieldByName("NAME").asString(), "beta");
}

} // namespace
} // namespace pqv::data::testing
