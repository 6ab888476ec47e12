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
// field's text. Bound to a text field it takes at most the field's size in characters: typing and
// pasting stop there.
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
    // The memo's own limit; the field's size limits it further.
    void setMaxLength(int length) override;

protected:
    bool beginUserEdit() override;
    void doExit() override;
    void keyDown(int& key, ShiftState shift) override;

private:
    class Link;
    void load();
    void applyLimit();

    std::unique_ptr<Link> m_link;
    std::string m_dataField;
    int m_ownMaxLength = 0;
};

} // namespace pqv::ui
