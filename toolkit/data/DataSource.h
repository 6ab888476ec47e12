#pragma once

#include "toolkit/data/DataSetState.h"

#include <functional>
#include <vector>

namespace pqv::data {

class DataLink;
class DataSet;
class Field;

// Connects a data set to data-aware controls (DataLink) and to the screen's own events.
// Notifications reach the links first, then onStateChange / onDataChange; a disabled source sends
// no data changes. A state change is sent whenever state() changes: inside an operation of the set
// (after its before-event, before its after-event), and when the source is attached to another set,
// enabled or disabled.
class DataSource {
public:
    explicit DataSource(DataSet* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    DataSet* dataSet() const { return m_dataSet; }
    void setDataSet(DataSet* dataSet);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // When true (the default), a user who starts typing in a control puts a browsing set into edit.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }

    // The data set's state; Inactive when there is no data set or the source is disabled.
    DataSetState state() const;
    // What a control calls when the user starts modifying: the set's edit(), only with autoEdit and
    // only from browse.
    void edit();

    std::function<void(DataSource& source)> onStateChange;
    // field == nullptr for record-level changes.
    std::function<void(DataSource& source, Field* field)> onDataChange;

    void addLink(DataLink* link);
    void removeLink(DataLink* link);

private:
    friend class DataSet;
    void stateChanged();
    void updateState();
    void dataChanged(Field* field);
    void updateData();
    bool focusControl(const Field& field);
    std::vector<DataLink*> linksSnapshot() const;
    bool hasLink(DataLink* link) const;

    DataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    DataSetState m_lastState = DataSetState::Inactive;
    std::vector<DataLink*> m_links;
};

} // namespace pqv::data
