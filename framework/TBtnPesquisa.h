#pragma once

#include "toolkit/ui/SpeedButton.h"

#include <functional>
#include <string>

namespace pqv::data {
class DataSource;
}

namespace pqv::framework {

// A lookup button beside a code field. A click opens the data source's data set itself (a query runs its
// statement); when it has no rows, the empty-list text is shown as an error and the click ends with the
// silent abort. Otherwise the rows appear in the pick dialog (TfrmBtnPesquisa) titled `title()`; once
// the user confirms a row, the data set stands on it, the associated control takes the row's code (the
// key field, the data set's first field unless set) and onAfterPesq runs. A cancelled pick puts the data
// set back on the row it was on and runs nothing. Like any toolbar button it never takes the focus, so a
// click leaves the code field's exit checks alone.
class TBtnPesquisa : public ui::SpeedButton {
public:
    TBtnPesquisa();

    ui::Control* associate() const { return m_associate; }
    void setAssociate(ui::Control* control) { m_associate = control; }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    data::DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(data::DataSource* source) { m_dataSource = source; }
    const std::string& emptyError() const { return m_emptyError; }
    void setEmptyError(std::string text) { m_emptyError = std::move(text); }
    // The field whose value the associated control takes; empty for the data set's first field.
    const std::string& keyField() const { return m_keyField; }
    void setKeyField(std::string fieldName) { m_keyField = std::move(fieldName); }

    // The lookup, as a click runs it.
    void click() override;

    std::function<void(ui::Control& sender)> onAfterPesq;

private:
    ui::Control* m_associate = nullptr;
    std::string m_title;
    data::DataSource* m_dataSource = nullptr;
    std::string m_emptyError;
    std::string m_keyField;
};

} // namespace pqv::framework
