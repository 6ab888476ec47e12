// Data sources and data links: what data-aware controls see of a data set.
#include "DataSetFixture.h"

#include "toolkit/data/DataLink.h"

#include <gtest/gtest.h>

namespace pqv::data::testing {
namespace {

// A control that records what reaches it and can hold typed text not yet written to its field.
class RecordingLink : public DataLink {
public:
    // The log is held by reference and shared by links, so it must outlive them; the name prefix
    // tells them apart.
    RecordingLink(std::vector<std::string>& log, std::string name)
        : m_log(log)
        , m_name(std::move(name)) {}

    void stateChanged() override { m_log.push_back(m_name + ":state"); }
    void dataChanged(Field* field) override {
        m_log.push_back(m_name + ":data" + (field ? ":" + field->fieldName() : ""));
    }
    void updateData() override {
        // Logged before the write, because setText can come back through dataChanged on this same
        // link.
        m_log.push_back(m_name + ":update");
        // Without pending text the field is left alone, so a flush by itself does not mark the row
        // modified.
        if (!pendingText.empty()) {
            dataSet()->fieldByName("NAME").setText(pendingText);
            pendingText.clear();
        }
    }

    std::string pendingText;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class DataSources : public ::testing::Test {
protected:
    DataSources() {
        declareTestFields(set);
        set.setData(testPacket(3));
    }
    DataSet set { "cdsTeste" };
    std::vector<std::string> log;
};

TEST_F(DataSources, stateMirrorsTheSetUnlessDisabledOrDetached) {
    DataSource source;
    EXPECT_EQ(source.state(), DataSetState::Inactive);
    source.setDataSet(&set);
    EXPECT_EQ(source.state(), DataSetState::Browse);
    set.edit();
    EXPECT_EQ(source.state(), DataSetState::Edit);
    // The set is still in Edit here: the Inactive comes from the source alone. Enabling it again
    // before close makes the last Inactive come from the set.
    source.setEnabled(false);
    EXPECT_EQ(source.state(), DataSetState::Inactive);
    source.setEnabled(true);
    set.close();
    EXPECT_EQ(source.state(), DataSetState::Inactive);
}

TEST_F(DataSources, linksHearFirstThenTheSourceEvents) {
    DataSource source(&set);
    RecordingLink grid(log, "grid");
    RecordingLink memo(log, "memo");
    grid.setDataSource(&source);
    memo.setDataSource(&source);
    source.onStateChange = [&](DataSource&) {
        log.push_back("onStateChange");
    };
    source.onDataChange = [&](DataSource&, Field* field) {
        log.push_back(field ? "onDataChange:field" : "onDataChange");
    };
    // Drops whatever attaching the links recorded.
    log.clear();
    set.edit();
    set.fieldByName("NAME").setAsString("x");
    // Three rounds: the state change and the record refresh from edit, then the field change from
    // the assignment. Each round goes through the links in the order they were attached and ends
    // with the source event.
    EXPECT_EQ(log, (std::vector<std::string> { "grid:state", "memo:state", "onStateChange", "grid:data",
                                               "memo:data", "onDataChange", "grid:data:NAME",
                                               "memo:data:NAME", "onDataChange:field" }));
}

TEST_F(DataSources, disabledSourceSendsNothing) {
    DataSource source(&set);
    RecordingLink grid(log, "grid");
    grid.setDataSource(&source);
    int dataChanges = 0;
    source.onDataChange = [&](DataSource&, Field*) {
        ++dataChanges;
    };
    source.setEnabled(false);
    log.clear();
    // A scroll, a state change and a cancel, each of which would reach an enabled source.
    set.next();
    set.edit();
    set.cancel();
    EXPECT_EQ(dataChanges, 0);
    EXPECT_EQ(log, (std::vector<std::string> {}));
}

TEST_F(DataSources, postAndLeavingEditFlushPendingControlText) {
    DataSource source(&set);
    RecordingLink memo(log, "memo");
    memo.setDataSource(&source);
    set.edit();
    // The text is in the control alone, and the row is still unmodified. If next did not call
    // updateData before choosing between post and cancel, the edit would be cancelled and
    // changeCount would stay 0.
    memo.pendingText = "typed";
    set.next(); // the flushed text makes the row modified, so it is posted
    EXPECT_EQ(set.changeCount(), 1);
    set.first();
    EXPECT_EQ(set.fieldByName("NAME").asString(), "typed");
}

TEST_F(DataSources, autoEditStartsAnEditOnlyFromBrowse) {
    DataSource source(&set);
    source.edit();
    EXPECT_EQ(set.state(), DataSetState::Edit);
    set.cancel();
    source.setAutoEdit(false);
    source.edit();
    EXPECT_EQ(set.state(), DataSetState::Browse);
    source.setAutoEdit(true);
    // With auto-edit on again, edit on a row being inserted must leave Insert as it is.
    set.append();
    source.edit();
    EXPECT_EQ(set.state(), DataSetState::Insert);
}

TEST_F(DataSources, everyPartCanGoFirstWithoutDanglingPointers) {
    // Heap objects let the test choose the order of destruction: source before link, then set
    // before source and link, then link before source.
    auto source = std::make_unique<DataSource>(&set);
    auto link = std::make_unique<RecordingLink>(log, "grid");
    link->setDataSource(source.get());
    source.reset();
    EXPECT_EQ(link->dataSource(), nullptr);
    EXPECT_FALSE(link->active());

    auto other = std::make_unique<DataSet>("cdsOutro");
    declareTestFields(*other);
    other->open();
    DataSource watching(other.get());
    link->setDataSource(&watching);
    EXPECT_TRUE(link->active());
    other.reset();
    EXPECT_EQ(watching.dataSet(), nullptr);
    EXPECT_EQ(link->dataSet(), nullptr);
    link.reset();
    set.next(); // nothing attached any more
}

TEST_F(DataSources, disabledControlsGetOneRefreshWhenEnabledAgain) {
    DataSource source(&set);
    std::vector<std::string> seen;
    source.onDataChange = [&](DataSource&, Field*) {
        seen.push_back("DC");
    };
    source.onStateChange = [&](DataSource&) {
        seen.push_back("SC");
    };
    // Not held back, next and edit would send DC, SC, DC. Held back, they shrink to one state
    // change followed by one record refresh.
    set.disableControls();
    set.next();
    set.edit();
    set.enableControls();
    EXPECT_EQ(seen, (std::vector<std::string> { "SC", "DC" }));
}

} // namespace
} // namespace pqv::data::testing
