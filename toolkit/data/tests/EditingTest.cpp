// Editing operations: vetoes and failures in events, the Modified flag, positions, checks.
#include "DataSetFixture.h"

#include "toolkit/data/Abort.h"
#include "toolkit/data/DataSetError.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace pqv::data::testing {
namespace {

class Editing : public ::testing::Test {
protected:
    Editing() {
        declareTestFields(set);
        set.setData(testPacket(3));
        // The middle row has a neighbour on each side, so tests can tell a move to the following
        // row from one to the previous row.
        set.next(); // row 2 current
    }

    Field& name() { return set.fieldByName("NAME"); }

    DataSet set { "cdsTeste" };
};

// Everything an operation could change, to compare before and after a veto.
struct Snapshot {
    DataSetState state;
    int recNo;
    int recordCount;
    int changeCount;
    std::vector<std::string> names;
    // Read through the field, so during an edit it shows the pending value.
    std::string currentName;
    bool operator==(const Snapshot&) const = default;
};

// A closed set gives an empty list and empty text, so a close that got past the veto shows up as a
// difference between snapshots.
Snapshot snapshot(DataSet& set) {
    return { set.state(),
             set.recNo(),
             set.recordCount(),
             set.changeCount(),
             set.active() ? columnTexts(set, "NAME") : std::vector<std::string> {},
             set.active() ? set.fieldByName("NAME").asString() : "" };
}

struct VetoCase {
    const char* name;
    DataSet::Event DataSet::*event;
    std::function<void(DataSet&)> setup;
    std::function<void(DataSet&)> action;
};

void PrintTo(const VetoCase& c, std::ostream* out) {
    *out << c.name;
}

// Names become part of the test names, so they must be unique and limited to letters, digits and
// underscores. Setup is empty where the open set on row 2 is already the wanted start.
const VetoCase vetoCases[] = {
    { "BeforeEdit", &DataSet::beforeEdit, [](DataSet&) {},
      [](DataSet& s) {
          s.edit();
      } },
    { "BeforeInsert", &DataSet::beforeInsert, [](DataSet&) {},
      [](DataSet& s) {
          s.insert();
      } },
    { "BeforeScrollOfAppend", &DataSet::beforeScroll, [](DataSet&) {},
      [](DataSet& s) {
          // BeforeInsert has already fired when BeforeScroll throws, so the append is refused
          // halfway and must still leave no trace.
          s.append();
      } },
    { "BeforePost", &DataSet::beforePost,
      [](DataSet& s) {
          s.edit();
          s.fieldByName("NAME").setAsString("changed");
      },
      [](DataSet& s) {
          s.post();
      } },
    { "BeforePostOfInsert", &DataSet::beforePost,
      [](DataSet& s) {
          // The pending row sits at position 2 while recordCount stays 3; both must be the same
          // after the refused post.
          s.insert();
          s.fieldByName("NAME").setAsString("new");
      },
      [](DataSet& s) {
          s.post();
      } },
    { "BeforeCancel", &DataSet::beforeCancel,
      [](DataSet& s) {
          s.edit();
          s.fieldByName("NAME").setAsString("changed");
      },
      [](DataSet& s) {
          s.cancel();
      } },
    { "BeforeDelete", &DataSet::beforeDelete, [](DataSet&) {},
      [](DataSet& s) {
          s.deleteRecord();
      } },
    { "BeforeScrollOfDelete", &DataSet::beforeScroll, [](DataSet&) {},
      [](DataSet& s) {
          s.deleteRecord();
      } },
    { "BeforeScrollOfNext", &DataSet::beforeScroll, [](DataSet&) {},
      [](DataSet& s) {
          s.next();
      } },
    { "BeforeScrollOfFirst", &DataSet::beforeScroll, [](DataSet&) {},
      [](DataSet& s) {
          s.first();
      } },
    { "BeforeClose", &DataSet::beforeClose, [](DataSet&) {},
      [](DataSet& s) {
          s.close();
      } },
    { "BeforeCloseOfLoad", &DataSet::beforeClose, [](DataSet&) {},
      [](DataSet& s) {
          // Loading an open set closes it first, which gives BeforeClose its say. Five rows
          // instead of three make a load that went through visible in recordCount.
          s.setData(testPacket(5));
      } },
    { "BeforePostOfImplicitPost", &DataSet::beforePost,
      [](DataSet& s) {
          s.edit();
          s.fieldByName("NAME").setAsString("changed");
      },
      [](DataSet& s) {
          // next posts the modified row before it moves, so refusing the post must also stop the
          // move.
          s.next();
      } },
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the one from Editing.
class BeforeEventVeto : public Editing, public ::testing::WithParamInterface<VetoCase> {};

TEST_P(BeforeEventVeto, abortLeavesEverythingAsItWas) {
    const VetoCase& c = GetParam();
    c.setup(set);
    const Snapshot before = snapshot(set);
    bool afterEventRan = false;
    // Installed after setup, so After events fired by setup do not count. One handler serves them
    // all, since one late event of whatever kind is a failure.
    set.afterEdit = set.afterInsert = set.afterPost = set.afterCancel = set.afterDelete = set.afterScroll =
        set.afterClose = [&](DataSet&) {
            afterEventRan = true;
        };
    set.*c.event = [](DataSet&) {
        throw Abort();
    };
    EXPECT_THROW(c.action(set), Abort);
    EXPECT_EQ(snapshot(set), before);
    EXPECT_FALSE(afterEventRan);
}

INSTANTIATE_TEST_SUITE_P(DataSet, BeforeEventVeto, ::testing::ValuesIn(vetoCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Editing, abortInBeforePostKeepsTheEditAndItsValue) {
    set.edit();
    name().setAsString("changed");
    set.beforePost = [](DataSet&) {
        throw Abort();
    };
    EXPECT_THROW(set.post(), Abort);
    EXPECT_EQ(set.state(), DataSetState::Edit);
    EXPECT_EQ(name().asString(), "changed");
    // The veto table does not look at this flag. If it were lost, the next move would cancel the
    // edit instead of posting it.
    EXPECT_TRUE(set.modified());
    EXPECT_EQ(set.changeCount(), 0);
}

TEST_F(Editing, failingNewRecordGoesBackToBrowseOnTheSameRow) {
    std::vector<std::string> seen;
    // The set is already in Insert when this runs, so the throw has to undo the state, the
    // position and the default just assigned.
    set.onNewRecord = [](DataSet& s) {
        s.fieldByName("NAME").setAsString("default");
        throw std::runtime_error("falhou");
    };
    set.afterInsert = [&](DataSet&) {
        seen.push_back("AfterInsert");
    };
    EXPECT_THROW(set.insert(), std::runtime_error);
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(set.recordCount(), 3);
    EXPECT_EQ(name().asString(), "beta");
    EXPECT_TRUE(seen.empty());
}

TEST_F(Editing, failingAfterPostLeavesTheRowPostedAndLogged) {
    set.edit();
    name().setAsString("changed");
    // AfterPost fires once the row is stored and logged, so its exception reaches the caller and
    // undoes nothing.
    set.afterPost = [](DataSet&) {
        throw std::runtime_error("depois");
    };
    EXPECT_THROW(set.post(), std::runtime_error);
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_EQ(name().asString(), "changed");
}

TEST_F(Editing, failingAfterInsertStaysInInsertWithoutAfterScroll) {
    bool scrolled = false;
    // Unlike a failure in onNewRecord, one here keeps the new row. AfterScroll comes later in the
    // sequence and is skipped.
    set.afterInsert = [](DataSet&) {
        throw std::runtime_error("depois");
    };
    set.afterScroll = [&](DataSet&) {
        scrolled = true;
    };
    EXPECT_THROW(set.append(), std::runtime_error);
    EXPECT_EQ(set.state(), DataSetState::Insert);
    EXPECT_FALSE(scrolled);
}

TEST_F(Editing, failingImplicitPostAbandonsTheMove) {
    set.edit();
    name().setAsString("changed");
    set.beforePost = [](DataSet&) {
        throw std::runtime_error("recusado");
    };
    EXPECT_THROW(set.next(), std::runtime_error);
    EXPECT_EQ(set.state(), DataSetState::Edit);
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(name().asString(), "changed");
}

TEST_F(Editing, newRecordDefaultsDoNotCountAsModificationsButAfterInsertValuesDo) {
    set.onNewRecord = [](DataSet& s) {
        s.fieldByName("NAME").setAsString("default");
    };
    set.append();
    EXPECT_FALSE(set.modified());
    EXPECT_EQ(name().asString(), "default");
    set.first(); // untouched new row: cancelled
    EXPECT_EQ(set.recordCount(), 3);

    // onNewRecord is still installed, so this row gets NAME "default" again; the QTY value is what
    // makes it modified and gets it posted instead of cancelled.
    set.afterInsert = [](DataSet& s) {
        s.fieldByName("QTY").setAsInteger(5);
    };
    set.append();
    EXPECT_TRUE(set.modified());
    set.first(); // modified new row: posted
    EXPECT_EQ(set.recordCount(), 4);
    EXPECT_EQ(columnTexts(set, "NAME").back(), "default");
}

TEST_F(Editing, insertGoesBeforeTheCurrentRowAndAppendAtTheEnd) {
    set.insert();
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(set.recordCount(), 3); // not counted until posted
    name().setAsString("inserted");
    set.post();
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(columnTexts(set, "NAME"), (std::vector<std::string> { "Alpha", "inserted", "beta", "Gamma" }));

    set.append();
    // Four rows are stored, so the pending one is number 5, ahead of recordCount until the post.
    EXPECT_EQ(set.recNo(), 5);
    name().setAsString("appended");
    set.post();
    EXPECT_EQ(set.recNo(), 5);
    EXPECT_EQ(name().asString(), "appended");
    EXPECT_EQ(set.recordCount(), 5);
}

TEST_F(Editing, rowBeingInsertedIsShownAtItsPosition) {
    set.insert();
    name().setAsString("new");
    Field& field = name();
    EXPECT_EQ(set.displayTextAt(1, field), "Alpha");
    EXPECT_EQ(set.displayTextAt(2, field), "new");
    EXPECT_EQ(set.displayTextAt(3, field), "beta");
    EXPECT_EQ(set.displayTextAt(4, field), "Gamma");
    // Three stored rows and one pending make four positions, so 5 is out of range.
    EXPECT_THROW(set.displayTextAt(5, field), DataSetError);
}

TEST_F(Editing, cancelOfInsertReturnsToThePreviousRow) {
    set.insert();
    name().setAsString("new");
    set.cancel();
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(name().asString(), "beta");
    EXPECT_EQ(set.recordCount(), 3);
}

TEST_F(Editing, cancelOfEditRestoresTheValues) {
    set.edit();
    name().setAsString("changed");
    set.cancel();
    EXPECT_EQ(name().asString(), "beta");
    EXPECT_EQ(set.changeCount(), 0);
}

TEST_F(Editing, deleteMakesTheFollowingRowCurrentOrThePreviousAtTheEnd) {
    // Row 2 of Alpha, beta, Gamma goes and Gamma moves up to number 2. Deleting Gamma leaves
    // nothing after it, so Alpha becomes current; after the third delete both eof and bof hold.
    set.deleteRecord();
    EXPECT_EQ(name().asString(), "Gamma");
    EXPECT_EQ(set.recNo(), 2);
    set.deleteRecord();
    EXPECT_EQ(name().asString(), "Alpha");
    EXPECT_EQ(set.recNo(), 1);
    set.deleteRecord();
    EXPECT_TRUE(set.isEmpty());
    EXPECT_TRUE(set.eof());
    EXPECT_TRUE(set.bof());
    EXPECT_THROW(set.deleteRecord(), DataSetError);
}

TEST_F(Editing, editInBeforeDeletePostsBeforeTheRowGoes) {
    // What the survey sheet does: write a flag into the row and post it, then let the deletion go on.
    std::vector<std::string> seen;
    // The nested edit and post run inside deleteRecord, before the row is removed; the deletion
    // must then act on the row as posted.
    set.beforeDelete = [&](DataSet& s) {
        s.edit();
        s.fieldByName("FLAG").setAsString("P");
        s.post();
    };
    set.afterPost = [&](DataSet& s) {
        seen.push_back("AfterPost:" + std::to_string(s.changeCount()));
        // Merging takes the posted flag into the data and empties the log, so the delta below
        // holds the deletion alone, already with the flag. Without it the edit would still be in
        // the log when the row goes.
        s.mergeChangeLog();
    };
    set.afterDelete = [&](DataSet& s) {
        const Packet delta = s.delta();
        ASSERT_EQ(delta.rowCount(), 1u);
        EXPECT_EQ(delta.status(0), UpdateStatus::Deleted);
        EXPECT_EQ(delta.value(0, "FLAG"), Value("P "));
        seen.push_back("AfterDelete");
    };
    set.deleteRecord();
    EXPECT_EQ(seen, (std::vector<std::string> { "AfterPost:1", "AfterDelete" }));
    EXPECT_EQ(set.recordCount(), 2);
}

TEST_F(Editing, readOnlySetRefusesEditBeforeAnyEvent) {
    bool beforeEdit = false;
    set.beforeEdit = [&](DataSet&) {
        beforeEdit = true;
    };
    // The refusal must come before BeforeEdit, so handlers do no work for an edit that cannot
    // start.
    set.setReadOnly(true);
    EXPECT_THROW(set.edit(), DataSetError);
    EXPECT_THROW(set.append(), DataSetError);
    EXPECT_THROW(set.deleteRecord(), DataSetError);
    EXPECT_FALSE(beforeEdit);
    EXPECT_EQ(set.state(), DataSetState::Browse);
}

TEST_F(Editing, postAndAssignmentOutsideEditRaise) {
    EXPECT_THROW(set.post(), DataSetError);
    // A plain EXPECT_THROW would not give access to the message, which must name both the field
    // and the set.
    try {
        name().setAsString("x");
        FAIL() << "assignment in browse must raise";
    } catch (const DataSetError& error) {
        EXPECT_NE(std::string(error.what()).find("NAME"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("cdsTeste"), std::string::npos);
    }
    EXPECT_EQ(name().asString(), "beta");
}

TEST_F(Editing, closedSetRefusesNavigationAndEditing) {
    set.close();
    EXPECT_THROW(set.first(), DataSetError);
    EXPECT_THROW(set.edit(), DataSetError);
    EXPECT_THROW(set.deleteRecord(), DataSetError);
    EXPECT_TRUE(name().isNull());
}

TEST_F(Editing, requiredFieldIsCheckedAfterBeforePost) {
    DataSet other("cdsObrigatorio");
    other.addField("CODE", FieldType::Text, 4).setRequired(true);
    other.open();
    other.append();
    other.fieldByName("CODE").clear();
    // The failed check leaves the row in Insert, so the same row can be posted again below once
    // BeforePost fills CODE. A check ahead of the event would refuse that second post too.
    EXPECT_THROW(other.post(), DataSetError);
    EXPECT_EQ(other.state(), DataSetState::Insert);
    other.beforePost = [](DataSet& s) {
        s.fieldByName("CODE").setAsString("1");
    };
    other.post();
    EXPECT_EQ(other.recordCount(), 1);
}

// An explicit post is a modification even when nothing differs: it goes into the log, and its delta
// holds the original row and a modified row whose fields are all unassigned.
TEST_F(Editing, postOfAnUnchangedRowIsLoggedAsAModification) {
    const std::function<void(DataSet&)> untouched = [](DataSet&) {
    };
    const std::function<void(DataSet&)> sameValuesAgain = [](DataSet& s) {
        s.fieldByName("NAME").setAsString("beta");
        s.fieldByName("FLAG").setAsString("B"); // padded to "B " as stored
    };
    for (const auto& change : { untouched, sameValuesAgain }) {
        // Loading again gives each round an empty log and a fresh row, so the counts below belong
        // to one post.
        set.setData(testPacket(3));
        set.next();
        set.edit();
        change(set);
        set.post();
        EXPECT_EQ(set.changeCount(), 1);
        EXPECT_EQ(set.updateStatus(), UpdateStatus::Modified);
        const Packet delta = set.delta();
        ASSERT_EQ(delta.rowCount(), 2u);
        EXPECT_EQ(delta.status(0), UpdateStatus::Unmodified);
        EXPECT_EQ(delta.value(0, "NAME"), Value("beta"));
        EXPECT_EQ(delta.status(1), UpdateStatus::Modified);
        // Unassigned stands for a field that did not change. An assigned "B" is padded before the
        // comparison and so counts as equal too.
        for (const Value& value : delta.rowValues(1))
            EXPECT_TRUE(value.isUnassigned());
    }
}

// Leaving the row, by contrast, posts only what was modified: moving through rows logs nothing.
TEST_F(Editing, leavingAnUntouchedEditLogsNothing) {
    set.edit();
    set.next();
    set.edit();
    // A second way out of the edit: like next, it cancels an untouched row rather than posting it.
    set.checkBrowseMode();
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(set.updateStatus(), UpdateStatus::Unmodified);
}

TEST_F(Editing, withoutLogChangesPostsAndDeletesGoStraightIntoTheData) {
    set.setLogChanges(false);
    set.edit();
    name().setAsString("changed");
    set.post();
    set.append();
    name().setAsString("new");
    set.post();
    set.first();
    set.deleteRecord();
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(set.delta().rowCount(), 0u);
    // With no log there is nothing to take back. Alpha, beta, Gamma becomes Alpha, changed, Gamma,
    // new, and deleting the first row leaves the three names expected.
    set.cancelUpdates();
    EXPECT_EQ(columnTexts(set, "NAME"), (std::vector<std::string> { "changed", "Gamma", "new" }));
}

} // namespace
} // namespace pqv::data::testing
