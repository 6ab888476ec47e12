#pragma once

namespace pqv::data {

class DataSet;
class DataSource;
class Field;

// The observer side of a data source, for data-aware controls (grid, memo, data text, navigator):
// derive from it, attach it with setDataSource, and override the notifications. Many links can watch
// one source; the link detaches itself when destroyed.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(DataSource* dataSource);
    // The data source's data set, or nullptr.
    DataSet* dataSet() const;
    // True when the source is enabled and its data set is open.
    bool active() const;

    // The state seen through the source changed (open, close, edit, insert, post, cancel, and
    // attaching, enabling or disabling the source); also called by setDataSource.
    virtual void stateChanged() {}
    // The record changed (field == nullptr: open, scroll, insert, edit, post, cancel, delete, reload)
    // or one field of it was assigned.
    virtual void dataChanged(Field* field) { (void)field; }
    // The data set is about to post or leave edit mode: write pending control text into the fields.
    virtual void updateData() {}
    // Asked to take the focus for `field` (Field::focusControl): a control that shows the field and can
    // take the focus does so and returns true.
    virtual bool focusControl(const Field& field) {
        (void)field;
        return false;
    }

private:
    friend class DataSource;
    DataSource* m_dataSource = nullptr;
};

} // namespace pqv::data
