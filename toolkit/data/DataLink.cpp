/*
 * Ties a link to at most one data source, leaving the old one before joining the new, and reports
 * no data set and not active while there is none.
 */
#include "toolkit/data/DataLink.h"

#include "toolkit/data/DataSource.h"

namespace pqv::data {

DataLink::~DataLink() {
    if (m_dataSource)
        m_dataSource->removeLink(this);
}

void DataLink::setDataSource(DataSource* dataSource) {
    // Setting the same source again causes no stateChanged call.
    if (dataSource == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->removeLink(this);
    if (dataSource)
        dataSource->addLink(this);
    stateChanged();
}

DataSet* DataLink::dataSet() const {
    return m_dataSource ? m_dataSource->dataSet() : nullptr;
}

bool DataLink::active() const {
    return m_dataSource && m_dataSource->state() != DataSetState::Inactive;
}

} // namespace pqv::data
