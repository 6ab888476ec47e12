#pragma once

#include "toolkit/ui/Control.h"

#include <memory>
#include <string>

namespace pqv::data {
class DataSource;
class Field;
} // namespace pqv::data

namespace pqv::ui {

// A read-only label showing the display text of a field in the current row; empty while the data set is
// closed or the field is null. Observers hear ControlChange::Text on every data change.
class DBText : public Control {
public:
    DBText();
    ~DBText() override;

    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);
    const std::string& dataField() const { return m_dataField; }
    void setDataField(std::string fieldName);
    data::Field* field() const;

    std::string text() const override;

private:
    class Link;
    std::unique_ptr<Link> m_link;
    std::string m_dataField;
};

} // namespace pqv::ui
