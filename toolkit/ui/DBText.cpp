/*
 * Shows one field of the current row as a label without keeping a copy of its text: the link
 * passes state and data changes on to observers as text changes, and text() reads the field when
 * asked.
 */
#include "toolkit/ui/DBText.h"

#include "toolkit/data/DataLink.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"

namespace pqv::ui {

class DBText::Link : public data::DataLink {
public:
    explicit Link(DBText& text)
        : m_text(text) {}
    void stateChanged() override { m_text.changed.notify(m_text, ControlChange::Text); }
    // The changed field is not compared with the label's own, so a change to another field
    // notifies observers too.
    void dataChanged(data::Field*) override { m_text.changed.notify(m_text, ControlChange::Text); }

private:
    DBText& m_text;
};

DBText::DBText()
    : m_link(std::make_unique<Link>(*this)) {
    setTabStop(false);
}

DBText::~DBText() = default;

data::DataSource* DBText::dataSource() const {
    return m_link->dataSource();
}

void DBText::setDataSource(data::DataSource* source) {
    m_link->setDataSource(source);
    notifyChanged(ControlChange::Text);
}

void DBText::setDataField(std::string fieldName) {
    m_dataField = std::move(fieldName);
    notifyChanged(ControlChange::Text);
}

data::Field* DBText::field() const {
    data::DataSet* set = m_link->dataSet();
    return set && !m_dataField.empty() ? set->findField(m_dataField) : nullptr;
}

std::string DBText::text() const {
    // field() also gives null while no field name is set, which ends in the same empty text.
    data::Field* f = m_link->active() ? field() : nullptr;
    if (!f || f->isNull())
        return {};
    return f->displayText();
}

} // namespace pqv::ui
