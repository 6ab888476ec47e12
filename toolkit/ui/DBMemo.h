#pragma once

#include "toolkit/ui/Memo.h"

#include <memory>
#include <string>

namespace pqv::data {
class DataSet;
class DataSource;
class Field;
} // namespace pqv::data

namespace pqv::ui {

// A memo bound to a field of a data source. It shows the field's text; the first modifying keystroke
// puts the data set into edit through the data source (only with autoEdit, only from browse; an edit
// that cannot start refuses the keystroke); the typed text is written into the field when the data set
// posts and when the focus leaves the memo (a refused write keeps the focus here). Escape restores the
// field's text.
class DBMemo : public Memo {
public:
    DBMemo();
    ~DBMemo() override;

    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);
    const std::string& dataField() const { return m_dataField; }
    void setDataField(std::string fieldName);
    data::Field* field() const;

    // Writes the typed text into the field when it differs from it (the data set must be editing).
    void updateRecord();

protected:
    bool beginUserEdit() override;
    void doExit() override;
    void keyDown(int& key, ShiftState shift) override;

private:
    class Link;
    void load();

    std::unique_ptr<Link> m_link;
    std::string m_dataField;
};

} // namespace pqv::ui
