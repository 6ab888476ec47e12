/*
 * Keeps a text editor and one field of a data set in step through a data link. Notifications from
 * the link bring the field's text in through load(), and updateRecord() takes typed text back out
 * when the link asks for it or the focus leaves. The memo's modified flag marks typed text still
 * waiting to be written, and both directions depend on it.
 */
#include "toolkit/ui/DBMemo.h"

#include "toolkit/data/DataLink.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Key.h"

#include <algorithm>

namespace pqv::ui {

using data::DataSetState;

class DBMemo::Link : public data::DataLink {
public:
    explicit Link(DBMemo& memo)
        : m_memo(memo) {}
    void stateChanged() override { m_memo.load(); }
    void dataChanged(data::Field* field) override {
        if (!field || field == m_memo.field())
            m_memo.load();
    }
    void updateData() override { m_memo.updateRecord(); }
    bool focusControl(const data::Field& field) override {
        if (&field != m_memo.field() || !m_memo.canFocus())
            return false;
        m_memo.setFocus();
        return true;
    }

private:
    DBMemo& m_memo;
};

DBMemo::DBMemo()
    : m_link(std::make_unique<Link>(*this)) {}

DBMemo::~DBMemo() = default;

data::DataSource* DBMemo::dataSource() const {
    return m_link->dataSource();
}

void DBMemo::setDataSource(data::DataSource* source) {
    m_link->setDataSource(source);
    load();
}

void DBMemo::setDataField(std::string fieldName) {
    m_dataField = std::move(fieldName);
    load();
}

data::Field* DBMemo::field() const {
    data::DataSet* set = m_link->dataSet();
    return set && !m_dataField.empty() ? set->findField(m_dataField) : nullptr;
}

void DBMemo::setMaxLength(int length) {
    m_ownMaxLength = std::max(0, length);
    applyLimit();
}

// Zero means no limit, so the smaller value is taken only when both are set: an own limit of 50
// with a field size of 30 gives 30, and so does 0 with 30.
void DBMemo::applyLimit() {
    int limit = m_ownMaxLength;
    if (data::Field* f = field(); f && data::isTextType(f->dataType()) && f->size() > 0)
        limit = limit > 0 ? std::min(limit, f->size()) : f->size();
    // The base version is called by name because the override would store the combined limit as
    // the memo's own.
    if (limit != maxLength())
        Memo::setMaxLength(limit);
}

void DBMemo::load() {
    applyLimit();
    data::Field* f = m_link->active() ? field() : nullptr;
    std::string value = f ? f->text() : std::string();
    // Unchanged text keeps the caret and the selection where the user has them.
    if (value != text() || modified())
        setText(value);
}

bool DBMemo::beginUserEdit() {
    if (readOnly() || !m_link->active())
        return false;
    data::Field* f = field();
    if (!f || f->readOnly() || f->isCalculated() || m_link->dataSet()->readOnly())
        return false;
    data::DataSource* source = dataSource();
    if (source->state() == DataSetState::Browse)
        source->edit();
    // The request to edit may leave the state as it was, so the state is read again and decides
    // whether the keystroke is accepted.
    DataSetState state = source->state();
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

void DBMemo::updateRecord() {
    data::Field* f = m_link->active() ? field() : nullptr;
    if (!f || !modified())
        return;
    std::string value = text();
    // Cleared before the write so that a load() set off by it finds equal text and no modified
    // flag and leaves the caret alone. A refused write sets the flag again, which keeps the text
    // pending.
    setModified(false);
    try {
        if (value != f->text())
            f->setText(value);
    } catch (...) {
        setModified(true);
        throw;
    }
}

// An exception from updateRecord() leaves before the base class handles the exit.
void DBMemo::doExit() {
    data::DataSet* set = m_link->dataSet();
    if (m_link->active() && set &&
        (set->state() == DataSetState::Edit || set->state() == DataSetState::Insert))
        updateRecord();
    Memo::doExit();
}

void DBMemo::keyDown(int& key, ShiftState shift) {
    if (key == Key::Escape) {
        setModified(false);
        load();
        return;
    }
    Memo::keyDown(key, shift);
}

} // namespace pqv::ui
