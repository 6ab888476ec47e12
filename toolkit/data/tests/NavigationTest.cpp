// Navigation: first, next, prior, last, moveBy, end-of-data and beginning-of-data.
#include "DataSetFixture.h"

#include <gtest/gtest.h>

namespace pqv::data::testing {
namespace {

// The fixture only declares the fields; each test loads a packet with the number of rows it needs.
class Navigation : public ::testing::Test {
protected:
    Navigation() { declareTestFields(set); }
    DataSet set { "cdsTeste" };
};

TEST_F(Navigation, standardLoopVisitsEveryRowOnce) {
    set.setData(testPacket(4));
    std::vector<std::string> visited;
    set.first();
    // eof() is tested before the row is read, so an empty set would skip the body, and the last
    // row is still visited because arriving on it does not set eof.
    while (!set.eof()) {
        visited.push_back(set.fieldByName("CODE").asString());
        set.next();
    }
    EXPECT_EQ(visited, (std::vector<std::string> { "1", "2", "3", "4" }));
}

TEST_F(Navigation, eofIsSetOnlyByTheNextThatCannotMove) {
    set.setData(testPacket(3));
    EXPECT_TRUE(set.bof());
    EXPECT_FALSE(set.eof());
    set.next();
    EXPECT_FALSE(set.bof());
    // This reaches the last row and eof stays false. The following next() has nowhere to go: it
    // keeps record 3 and sets eof.
    set.next();
    EXPECT_EQ(set.recNo(), 3);
    EXPECT_FALSE(set.eof());
    set.next();
    EXPECT_EQ(set.recNo(), 3);
    EXPECT_TRUE(set.eof());
    // Moving back clears eof and goes to record 2, so the failed next() did not count as a step
    // past the end.
    set.prior();
    EXPECT_FALSE(set.eof());
    EXPECT_EQ(set.recNo(), 2);
}

TEST_F(Navigation, lastAndFirstSetTheirFlags) {
    set.setData(testPacket(3));
    // last() sets eof at once, without a failed next(), so a loop that tests eof() would not run
    // from here.
    set.last();
    EXPECT_TRUE(set.eof());
    EXPECT_FALSE(set.bof());
    EXPECT_EQ(set.fieldByName("CODE").asString(), "3");
    set.first();
    EXPECT_TRUE(set.bof());
    EXPECT_FALSE(set.eof());
}

TEST_F(Navigation, emptySetIsAtBothEnds) {
    set.setData(testPacket(0));
    EXPECT_TRUE(set.isEmpty());
    EXPECT_TRUE(set.eof());
    EXPECT_TRUE(set.bof());
    // Records count from 1, so 0 means there is no current row. Reading a field then gives null
    // instead of raising.
    EXPECT_EQ(set.recNo(), 0);
    EXPECT_TRUE(set.fieldByName("CODE").isNull());
    EXPECT_EQ(set.fieldByName("CODE").asString(), "");
}

TEST_F(Navigation, moveByStopsAtTheEndsAndSaysHowFarItWent) {
    set.setData(testPacket(5));
    // From record 1, three steps reach 4. Of the next five only one is possible, to 5, which sets
    // eof. Of ten steps back only four are possible, to record 1, which sets bof. The result is
    // signed by no direction that differs: the last call asks for -10 and returns 4 as the
    // distance expected here.
    EXPECT_EQ(set.moveBy(3), 3);
    EXPECT_EQ(set.recNo(), 4);
    EXPECT_EQ(set.moveBy(5), 1);
    EXPECT_TRUE(set.eof());
    EXPECT_EQ(set.moveBy(-10), 4);
    EXPECT_TRUE(set.bof());
    EXPECT_EQ(set.recNo(), 1);
}

TEST_F(Navigation, valueAtReadsOtherRowsWithoutEvents) {
    set.setData(testPacket(3));
    // The trace starts after the load and must still be empty at the end: reading rows 3 and 2
    // leaves the cursor on record 1 and raises no events.
    EventTrace trace(set);
    Field& name = set.fieldByName("NAME");
    EXPECT_EQ(set.displayTextAt(3, name), "Gamma");
    EXPECT_EQ(set.valueAt(2, set.fieldByName("QTY")), Value(20));
    EXPECT_EQ(set.recNo(), 1);
    EXPECT_EQ(name.asString(), "Alpha");
    EXPECT_TRUE(trace.take().empty());
}

TEST_F(Navigation, recordCountExcludesTheRowBeingInserted) {
    set.setData(testPacket(3));
    set.append();
    // The new row already has a record number, so until post() recNo() can be one more than
    // recordCount().
    EXPECT_EQ(set.recordCount(), 3);
    EXPECT_EQ(set.recNo(), 4);
    set.fieldByName("CODE").setAsString("4");
    set.post();
    EXPECT_EQ(set.recordCount(), 4);
}

} // namespace
} // namespace pqv::data::testing
