// The reference cases of the client data set's behaviour, one test each.
#include "DataSetFixture.h"

#include "toolkit/data/Abort.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace pqv::data::testing {
namespace {

using Events = std::vector<std::string>;

// Drives a data set of three loaded rows through editing, inserting, posting, deleting and
// undoing, and compares the resulting events, state and change count with fixed expectations. The
// constructor loads the rows, and EventTrace records what the set reports. take() hands over the
// events and empties the trace, so a test calls it just before the step it examines. ThreeChanges
// starts from the same rows and leaves a modification, an insertion and a deletion in the change
// log. The last two tests build their own sets because they need other fields.
class PlatformCases : public ::testing::Test {
protected:
    PlatformCases() {
        declareTestFields(set);
        set.setData(testPacket(3));
    }
    DataSet set { "cdsTeste" };
    // Must stay declared after set, from which it is built: members are initialised in declaration
    // order and destroyed in reverse. The constructor body runs after both, so whatever the load
    // reports is already in the trace when a test starts.
    EventTrace trace { set };
};

// The second edit() finds the set already in Edit and adds nothing to the list.
TEST_F(PlatformCases, editTwiceGivesOnePairAndOneStateChange) {
    trace.take();
    set.edit();
    set.edit();
    EXPECT_EQ(trace.take(), (Events { "BeforeEdit", "SC:Edit", "DC", "AfterEdit" }));
}

// With no field assigned, next() cancels before it moves. The return to Browse falls between the
// cancel events, and the scroll pair starts after AfterCancel.
TEST_F(PlatformCases, nextFromAnUnmodifiedEditCancels) {
    set.edit();
    trace.take();
    set.next();
    EXPECT_EQ(trace.take(), (Events { "BeforeCancel", "SC:Browse", "DC", "AfterCancel", "BeforeScroll", "DC",
                                      "AfterScroll" }));
    EXPECT_EQ(set.changeCount(), 0);
}

// One assigned field is enough to turn the implicit cancel into a post, which adds one entry to
// the change count.
TEST_F(PlatformCases, nextFromAChangedEditPosts) {
    set.edit();
    set.fieldByName("NAME").setAsString("x");
    trace.take();
    set.next();
    EXPECT_EQ(trace.take(),
              (Events { "BeforePost", "SC:Browse", "DC", "AfterPost", "BeforeScroll", "DC", "AfterScroll" }));
    EXPECT_EQ(set.changeCount(), 1);
}

// Values assigned inside onNewRecord do not count as a user's change, although DC:NAME is
// reported, so first() drops the new row instead of posting it. Of the three scroll pairs, one
// belongs to append(), one to the cancel that leaves the new row, and the last to first() itself.
TEST_F(PlatformCases, appendWithOnlyNewRecordDefaultsIsCancelledByFirst) {
    set.onNewRecord = [this](DataSet& s) {
        // Pushed by hand so that the handler's place among the recorded events is visible.
        trace.events.push_back("NewRecord");
        s.fieldByName("NAME").setAsString("X");
    };
    trace.take();
    set.append();
    set.first();
    EXPECT_EQ(trace.take(),
              (Events { "BeforeInsert", "BeforeScroll", "SC:Insert", "NewRecord", "DC:NAME", "DC",
                        "AfterInsert", "AfterScroll", "BeforeCancel", "BeforeScroll", "SC:Browse", "DC",
                        "AfterCancel", "AfterScroll", "BeforeScroll", "DC", "AfterScroll" }));
    EXPECT_EQ(set.recordCount(), 3);
}

TEST_F(PlatformCases, abortInBeforePostKeepsTheEditSilently) {
    set.edit();
    set.fieldByName("NAME").setAsString("kept");
    set.beforePost = [](DataSet&) {
        throw Abort();
    };
    trace.take();
    try {
        set.post();
        // Reached when post() returns normally; without it a post that ignored the exception would
        // get past the try block unnoticed.
        FAIL() << "post went through";
    } catch (const Abort& abort) {
        EXPECT_STREQ(abort.what(), "Operação cancelada.");
    }
    EXPECT_EQ(set.state(), DataSetState::Edit);
    EXPECT_EQ(set.fieldByName("NAME").asString(), "kept");
    EXPECT_EQ(trace.take(), (Events {}));
}

// By the time afterPost runs the change is already logged, so the exception reaches the caller but
// undoes nothing.
TEST_F(PlatformCases, failingAfterPostStillPosts) {
    set.edit();
    set.fieldByName("NAME").setAsString("x");
    set.afterPost = [](DataSet&) {
        throw std::runtime_error("depois do post");
    };
    EXPECT_THROW(set.post(), std::runtime_error);
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_EQ(set.changeCount(), 1);
}

class ThreeChanges : public PlatformCases {
protected:
    ThreeChanges() {
        set.edit(); // row 1
        set.fieldByName("NAME").setAsString("changed");
        set.post();
        set.append(); // row 4
        set.fieldByName("CODE").setAsString("4");
        set.fieldByName("NAME").setAsString("fourth");
        set.post();
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // constructor. The locate matters: deleteRecord() removes the current row, which must be
        // the one with code 2.
        EXPECT_TRUE(set.locate("CODE", "2"));
        set.deleteRecord();
    }
};

// Three changes give four entries, since a modification takes two: an Unmodified one identifying
// the old row (code 1) and a Modified one carrying the new NAME. Fields left alone are unassigned
// in the latter, so its CODE appears here as "-".
TEST_F(ThreeChanges, deltaHoldsOneEntryPerKindWithOnlyTheChangedFieldSet) {
    const Packet delta = set.delta();
    // A multiset ignores the order of the entries but still shows one that occurs twice.
    std::multiset<std::pair<UpdateStatus, std::string>> entries;
    for (std::size_t i = 0; i < delta.rowCount(); ++i) {
        const Value code = delta.value(i, "CODE");
        entries.insert({ delta.status(i), code.isUnassigned() ? "-" : code.text() });
        if (delta.status(i) == UpdateStatus::Modified) {
            EXPECT_EQ(delta.value(i, "NAME"), Value("changed"));
            EXPECT_TRUE(delta.value(i, "FLAG").isUnassigned());
            EXPECT_TRUE(delta.value(i, "QTY").isUnassigned());
        }
    }
    EXPECT_EQ(entries,
              (std::multiset<std::pair<UpdateStatus, std::string>> { { UpdateStatus::Unmodified, "1" },
                                                                     { UpdateStatus::Modified, "-" },
                                                                     { UpdateStatus::Inserted, "4" },
                                                                     { UpdateStatus::Deleted, "2" } }));
}

// The renamed row is Alpha again, row 4 is gone, and the deleted row 2 is back between its
// neighbours.
TEST_F(ThreeChanges, cancelUpdatesRestoresTheOriginalThreeRows) {
    set.cancelUpdates();
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(columnTexts(set, "NAME"), (std::vector<std::string> { "Alpha", "beta", "Gamma" }));
    EXPECT_EQ(columnTexts(set, "CODE"), (std::vector<std::string> { "1", "2", "3" }));
}

TEST(PlatformCasesLocate, ignoringCaseFindsTheWholeValueOnly) {
    DataSet set("cdsTeste");
    set.addField("NAME", FieldType::Text, 10);
    PacketBuilder builder({ { "NAME", FieldType::Text, 10, 0 } });
    builder.appendRow({ "Alpha" }).appendRow({ "beta" });
    set.setData(builder.finish());
    int afterScrolls = 0;
    set.afterScroll = [&](DataSet&) {
        ++afterScrolls;
    };
    EXPECT_TRUE(set.locate("NAME", "BETA", { .caseInsensitive = true }));
    EXPECT_EQ(afterScrolls, 1);
    EXPECT_EQ(set.recNo(), 2);
    set.first();
    // Reset after first(), whose own move from row 2 to row 1 would otherwise be counted. The
    // failed search for "bet", a mere prefix of "beta", must then neither scroll nor leave row 1.
    afterScrolls = 0;
    EXPECT_FALSE(set.locate("NAME", "bet", { .caseInsensitive = true }));
    EXPECT_EQ(afterScrolls, 0);
    EXPECT_EQ(set.recNo(), 1);
}

TEST(PlatformCasesFixedText, readsBackPaddedToItsSize) {
    DataSet set("cdsTeste");
    set.addField("CODE", FieldType::FixedText, 4);
    set.createDataSet();
    set.append();
    set.fieldByName("CODE").setAsString("ab");
    set.post();
    EXPECT_EQ(set.fieldByName("CODE").asString(), "ab  ");
    // Packet rows count from 0, while recNo counts from 1. The two padding spaces are in the
    // stored value too, not just in what the field returns.
    EXPECT_EQ(set.data().value(0, "CODE"), Value("ab  "));
}

} // namespace
} // namespace pqv::data::testing
