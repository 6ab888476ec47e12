// Undoing the change log gives back exactly the rows of the last load or merge: their values and
// their order, whatever mix of modifications, insertions and deletions came in between.
#include "DataSetFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pqv::data::testing {
namespace {

// Every row with all its values, in the set's order.
std::vector<std::vector<std::string>> contents(DataSet& set) {
    std::vector<std::vector<std::string>> rows;
    for (int recNo = 1; recNo <= set.recordCount(); ++recNo) {
        std::vector<std::string> row;
        for (int f = 0; f < set.fieldCount(); ++f) {
            const Value value = set.valueAt(recNo, set.field(f));
            row.push_back(value.isNull() ? "<null>" : set.displayTextAt(recNo, set.field(f)));
        }
        rows.push_back(row);
    }
    return rows;
}

void moveTo(DataSet& set, int recNo) {
    set.first();
    set.moveBy(recNo - 1);
}

TEST(UndoOrder, aModifiedRowDeletedLaterComesBackInItsPlace) {
    DataSet set("cdsTeste");
    declareTestFields(set);
    set.setData(testPacket(3));
    const auto loaded = contents(set);
    moveTo(set, 3);
    set.edit();
    set.fieldByName("NAME").setAsString("changed");
    set.post();
    moveTo(set, 1);
    set.deleteRecord();
    ASSERT_TRUE(set.locate("CODE", Value("3")));
    set.deleteRecord();
    set.cancelUpdates();
    EXPECT_EQ(contents(set), loaded);
}

// One random step: modify, insert, append or delete a random row, or move.
void randomStep(DataSet& set, std::mt19937& random, int& serial) {
    auto pick = [&](int count) {
        return std::uniform_int_distribution<int>(1, count)(random);
    };
    const int kind = pick(6);
    if (kind >= 5 && !set.isEmpty()) {
        moveTo(set, pick(set.recordCount()));
        set.deleteRecord();
        return;
    }
    const std::string text = "v" + std::to_string(++serial);
    if (kind <= 2 && !set.isEmpty()) {
        moveTo(set, pick(set.recordCount()));
        set.edit();
        set.fieldByName(kind == 1 ? "NAME" : "FLAG").setAsString(text.substr(0, 2));
        if (pick(2) == 1)
            set.fieldByName("QTY").setAsInteger(serial);
        set.post();
        return;
    }
    if (!set.isEmpty())
        moveTo(set, pick(set.recordCount()));
    if (kind == 3)
        set.insert();
    else
        set.append();
    set.fieldByName("CODE").setAsString(std::to_string(serial % 1000));
    set.fieldByName("NAME").setAsString(text);
    set.post();
}

TEST(UndoOrder, cancelUpdatesRestoresTheCopyTakenAtTheMergeOverRandomSequences) {
    std::mt19937 random(20261218);
    int serial = 0;
    for (int sequence = 0; sequence < 400; ++sequence) {
        DataSet set("cdsTeste");
        declareTestFields(set);
        set.setData(testPacket(1 + sequence % 7));
        const int before = static_cast<int>(random() % 6);
        for (int i = 0; i < before; ++i)
            randomStep(set, random, serial);
        set.mergeChangeLog();
        const auto merged = contents(set);
        const int steps = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < steps; ++i)
            randomStep(set, random, serial);
        // The same log, carried by a packet into another set, undoes the same way.
        DataSet copy("cdsCopia");
        declareTestFields(copy);
        copy.setData(Packet::decode(set.data().encode()));
        ASSERT_EQ(contents(copy), contents(set)) << "sequence " << sequence;
        set.cancelUpdates();
        copy.cancelUpdates();
        ASSERT_EQ(contents(set), merged) << "sequence " << sequence;
        ASSERT_EQ(contents(copy), merged) << "sequence " << sequence;
        EXPECT_EQ(set.changeCount(), 0);
        EXPECT_EQ(copy.changeCount(), 0);
    }
}

} // namespace
} // namespace pqv::data::testing
