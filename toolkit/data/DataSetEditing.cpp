/*
 * Edits one record at a time in m_buffer, apart from the stored rows, which change when post()
 * calls writeBufferToRow() or deleteRecord() calls removeCurrentRow(). edit() fills the buffer
 * from the current row and beginInsert() with empty values; cancel() just drops it. Each stored
 * change also updates the log entries and tags from which the change packets are built. Event
 * handlers run between the steps and may change the state, so some conditions are tested again
 * after them.
 */
#include "toolkit/data/DataSet.h"

#include "toolkit/data/DataSetError.h"

namespace pqv::data {

void DataSet::checkBrowseMode() {
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        updateRecord();
        // Read after updateRecord(), so that values it brings in are posted rather than dropped.
        // An untouched new record is cancelled and leaves no empty row.
        if (m_modified)
            post();
        else
            cancel();
    }
}

void DataSet::edit() {
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (isEmpty()) {
        insert();
        return;
    }
    checkCanModify();
    fire(beforeEdit, *this);
    m_buffer = rowValues(m_rows[static_cast<std::size_t>(m_current)]);
    calculateFields();
    setState(DataSetState::Edit);
    notifyDataChange(nullptr);
    fire(afterEdit, *this);
}

void DataSet::insert() {
    beginInsert(false);
}

void DataSet::append() {
    beginInsert(true);
}

void DataSet::beginInsert(bool appendAtEnd) {
    checkBrowseMode();
    checkCanModify();
    fire(beforeInsert, *this);
    fire(beforeScroll, *this);
    m_savedCurrent = m_current;
    m_savedEof = m_eof;
    m_savedBof = m_bof;
    // With five records and position 2 current, insert() gives 2, before the current row, and
    // append() gives 5. Without a current row both add at the end.
    m_insertIndex = appendAtEnd || m_current < 0 ? recordCount() : m_current;
    m_buffer.assign(m_columns.size(), Value());
    m_calcValues.assign(static_cast<std::size_t>(m_calculatedCount), Value());
    m_eof = false;
    m_bof = false;
    setState(DataSetState::Insert);
    try {
        fire(onNewRecord, *this);
    } catch (...) {
        m_buffer.clear();
        m_current = m_savedCurrent;
        m_eof = m_savedEof;
        m_bof = m_savedBof;
        setState(DataSetState::Browse);
        calculateFields();
        notifyDataChange(nullptr);
        throw;
    }
    // Values set by onNewRecord are defaults and do not count as a modification, so
    // checkBrowseMode() still cancels a record that holds nothing else.
    m_modified = false;
    notifyDataChange(nullptr);
    fire(afterInsert, *this);
    fire(afterScroll, *this);
}

void DataSet::post() {
    checkActive();
    updateRecord();
    fire(beforePost, *this);
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return; // the before-post event already ended the edit
    // A missing value throws before anything is written, so buffer and state stay as they are and
    // the record can be completed. Calculated fields are skipped first because m_buffer has no
    // entries for them.
    for (const auto& field : m_fields)
        if (field->required() && !field->isCalculated() &&
            m_buffer[static_cast<std::size_t>(field->m_slot)].isNull())
            throw DataSetError("O campo '" + field->fieldName() + "' de " + label() + " deve ter um valor.");
    // Must run before setState(), since it tells an edit from an insertion by m_state.
    writeBufferToRow();
    std::vector<Value>().swap(m_buffer);
    setState(DataSetState::Browse);
    calculateFields();
    notifyDataChange(nullptr);
    fire(afterPost, *this);
}

void DataSet::cancel() {
    if (m_state == DataSetState::Edit) {
        fire(beforeCancel, *this);
        std::vector<Value>().swap(m_buffer);
        setState(DataSetState::Browse);
        calculateFields();
        notifyDataChange(nullptr);
        fire(afterCancel, *this);
    } else if (m_state == DataSetState::Insert) {
        fire(beforeCancel, *this);
        fire(beforeScroll, *this);
        std::vector<Value>().swap(m_buffer);
        m_current = m_savedCurrent;
        m_eof = m_savedEof;
        m_bof = m_savedBof;
        setState(DataSetState::Browse);
        calculateFields();
        notifyDataChange(nullptr);
        fire(afterCancel, *this);
        fire(afterScroll, *this);
    }
}

void DataSet::deleteRecord() {
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw DataSetError("Operação não permitida: " + label() + " está vazio.");
    checkBrowseMode();
    checkCanModify();
    fire(beforeDelete, *this);
    // The beforeDelete handler may have removed the last row, and removeCurrentRow() needs a
    // current one.
    if (isEmpty())
        throw DataSetError("Operação não permitida: " + label() + " está vazio.");
    fire(beforeScroll, *this);
    removeCurrentRow();
    std::vector<Value>().swap(m_buffer);
    setState(DataSetState::Browse);
    calculateFields();
    notifyDataChange(nullptr);
    fire(afterDelete, *this);
    fire(afterScroll, *this);
}

void DataSet::writeBufferToRow() {
    if (m_state == DataSetState::Edit) {
        // A post is a modification even when no value differs: the row is logged, and its delta
        // carries the original values and a new row with every field unassigned.
        detail::RowRef& row = m_rows[static_cast<std::size_t>(m_current)];
        detail::RowRef written = appendToArena(m_buffer);
        written.tag = row.tag;
        // The first edit alone logs the original. Going from 1 to 2 to 3 keeps 1 as the original,
        // and an edited insertion stays an insertion, because the tag is carried over.
        if (row.tag == 0 && m_logChanges) {
            m_changes.push_back({ UpdateStatus::Modified, row, 0 });
            written.tag = static_cast<std::uint32_t>(m_changes.size());
            ++m_changeCount;
        }
        m_rows[static_cast<std::size_t>(m_current)] = written;
        return;
    }
    detail::RowRef written = appendToArena(m_buffer);
    if (m_logChanges) {
        m_changes.push_back({ UpdateStatus::Inserted, {}, 0 });
        written.tag = static_cast<std::uint32_t>(m_changes.size());
        ++m_changeCount;
    }
    m_rows.insert(m_rows.begin() + m_insertIndex, written);
    m_current = m_insertIndex;
    m_eof = false;
    m_bof = false;
}

void DataSet::removeCurrentRow() {
    const auto index = static_cast<std::size_t>(m_current);
    const detail::RowRef row = m_rows[index];
    if (row.tag != 0) {
        Change& change = m_changes[row.tag - 1];
        if (change.status == UpdateStatus::Inserted) {
            change.status = UpdateStatus::Unmodified; // an insertion deleted again leaves no trace
            --m_changeCount;
        } else {
            // The ordinal is worked out while the entry is still marked as modified. Were it
            // marked deleted first, baseOrdinalAt() would count the row itself among the deleted
            // ones. m_changeCount already includes it.
            change.ordinal = baseOrdinalAt(index);
            change.status = UpdateStatus::Deleted;
        }
    } else if (m_logChanges) {
        m_changes.push_back({ UpdateStatus::Deleted, row, baseOrdinalAt(index) });
        ++m_changeCount;
    }
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
    // Deleting position 2 of three rows moves to 1; deleting the sole row gives -1, meaning no
    // current row.
    if (m_current >= recordCount())
        m_current = recordCount() - 1;
    m_eof = isEmpty();
    m_bof = isEmpty();
}

} // namespace pqv::data
