/*
 * Passes state and data changes of one DataSet on to the attached DataLinks, and requests for
 * focus or pending data as well. The state shown to links is derived from the data set and the
 * enabled flag, and updateState() reports it when it differs from the last one reported. Source
 * and links point at each other, so both sides are updated together.
 */
#include "toolkit/data/DataSource.h"

#include "toolkit/data/DataLink.h"
#include "toolkit/data/DataSet.h"

#include <algorithm>

namespace pqv::data {

DataSource::DataSource(DataSet* dataSet) {
    setDataSet(dataSet);
}

DataSource::~DataSource() {
    for (DataLink* link : m_links)
        link->m_dataSource = nullptr;
    if (m_dataSet)
        m_dataSet->detach(this);
}

void DataSource::setDataSet(DataSet* dataSet) {
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->detach(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->attach(this);
    updateState();
    dataChanged(nullptr);
}

void DataSource::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateState();
    if (m_enabled)
        dataChanged(nullptr);
}

DataSetState DataSource::state() const {
    if (!m_dataSet || !m_enabled)
        return DataSetState::Inactive;
    const DataSetState state = m_dataSet->state();
    // Hides the transient calculation state, so links see the state that held before it.
    return state == DataSetState::CalcFields ? m_dataSet->m_stateBeforeCalc : state;
}

void DataSource::edit() {
    // state() returns Browse just when a data set is present and the source enabled, so m_dataSet
    // is not null here.
    if (m_autoEdit && state() == DataSetState::Browse)
        m_dataSet->edit();
}

void DataSource::addLink(DataLink* link) {
    if (!link || hasLink(link))
        return;
    // A link belongs to one source. The old one lets go first, since removeLink() resets the
    // pointer set below.
    if (link->m_dataSource)
        link->m_dataSource->removeLink(link);
    m_links.push_back(link);
    link->m_dataSource = this;
}

void DataSource::removeLink(DataLink* link) {
    if (!hasLink(link))
        return;
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
    link->m_dataSource = nullptr;
}

bool DataSource::hasLink(DataLink* link) const {
    return std::find(m_links.begin(), m_links.end(), link) != m_links.end();
}

std::vector<DataLink*> DataSource::linksSnapshot() const {
    return m_links;
}

void DataSource::stateChanged() {
    updateState();
}

void DataSource::updateState() {
    const DataSetState current = state();
    if (current == m_lastState)
        return;
    // Stored before the callbacks, so a nested call that finds the same state returns at once.
    m_lastState = current;
    // Callbacks may add or remove links, so the loop runs over a copy, and hasLink() skips those
    // removed meanwhile by comparing pointers without using them.
    for (DataLink* link : linksSnapshot())
        if (hasLink(link))
            link->stateChanged();
    if (onStateChange)
        onStateChange(*this);
}

void DataSource::dataChanged(Field* field) {
    if (!m_enabled || !m_dataSet || !m_dataSet->active())
        return;
    for (DataLink* link : linksSnapshot())
        if (hasLink(link))
            link->dataChanged(field);
    if (onDataChange)
        onDataChange(*this, field);
}

bool DataSource::focusControl(const Field& field) {
    if (!m_enabled)
        return false;
    for (DataLink* link : linksSnapshot())
        if (hasLink(link) && link->focusControl(field))
            return true;
    return false;
}

void DataSource::updateData() {
    if (!m_enabled)
        return;
    for (DataLink* link : linksSnapshot())
        if (hasLink(link))
            link->updateData();
}

} // namespace pqv::data
