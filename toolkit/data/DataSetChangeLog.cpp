/*
 * Stores the rows of a data set as packed values in one arena and logs how they differ from the
 * base order, so that changes can be sent out, accepted or undone. A visible row's tag is 0 or the
 * position of its entry in m_changes plus one; a deleted row survives in its entry, with its base
 * place. installRows() turns a packet's status tags into that log, and data() and delta() turn it
 * back into packets. Edits append to the arena, so logged originals stay readable until
 * compactArena().
 */
#include "toolkit/data/DataSet.h"

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/detail/PackedValues.h"
#include "toolkit/data/detail/TextFormat.h"

#include <algorithm>

namespace pqv::data {

namespace {

// FixedText values that differ just in what trimmedRight() removes count as equal, so delta() does
// not report them as changed.
bool sameValue(const Value& a, const Value& b, FieldType type) {
    if (type == FieldType::FixedText && a.type() == Value::Type::Text && b.type() == Value::Type::Text)
        return detail::trimmedRight(a.text()) == detail::trimmedRight(b.text());
    return a == b;
}

} // namespace

// --- Rows in the arena --------------------------------------------------------------------------------

void DataSet::findColumnOffsets(const detail::RowRef& row) const {
    const char* begin = m_arena.data() + row.offset;
    m_columnOffsets.resize(m_columns.size());
    detail::PackedReader scan(begin, begin + row.size);
    for (std::uint32_t& offset : m_columnOffsets) {
        offset = static_cast<std::uint32_t>(scan.position() - begin);
        scan.skipValue();
    }
    // The cache is keyed by arena offset alone, so code that puts other bytes at an offset must
    // call forgetColumnOffsets(), as installRows() and compactArena() do.
    m_cachedRowOffset = row.offset;
}

Value DataSet::columnValue(const detail::RowRef& row, int column) const {
    const char* begin = m_arena.data() + row.offset;
    detail::PackedReader reader(begin + columnOffset(row, column), begin + row.size);
    return reader.readValue(m_columns[static_cast<std::size_t>(column)].type);
}

std::vector<Value> DataSet::rowValues(const detail::RowRef& row) const {
    const char* begin = m_arena.data() + row.offset;
    detail::PackedReader reader(begin, begin + row.size);
    std::vector<Value> values;
    values.reserve(m_columns.size());
    for (const FieldDef& column : m_columns)
        values.push_back(reader.readValue(column.type));
    return values;
}

// The reference comes back with tag 0, so the caller sets the log tag. Growth can move the arena's
// storage: offsets stay valid, pointers into it do not.
detail::RowRef DataSet::appendToArena(const std::vector<Value>& values) {
    const std::uint64_t start = m_arena.size();
    for (std::size_t i = 0; i < values.size(); ++i)
        detail::packValue(m_arena, values[i], m_columns[i].type);
    return { start, static_cast<std::uint32_t>(m_arena.size() - start), 0 };
}

// Copies the visible rows' bytes into a new arena and drops the rest. Originals held in m_changes
// are neither counted nor moved, so the log must be empty by then, as both callers ensure.
void DataSet::compactArena() {
    std::size_t live = 0;
    for (const detail::RowRef& row : m_rows)
        live += row.size;
    // With 10,000 live bytes, for example, nothing is copied until the arena reaches 85,536 bytes.
    if (m_arena.size() < 2 * live + 65536)
        return;
    std::string compacted;
    compacted.reserve(live);
    for (detail::RowRef& row : m_rows) {
        const std::uint64_t start = compacted.size();
        compacted.append(m_arena, row.offset, row.size);
        row.offset = start;
    }
    m_arena.swap(compacted);
    forgetColumnOffsets();
}

// --- Base order ---------------------------------------------------------------------------------------

bool DataSet::isBaseRow(const detail::RowRef& row) const {
    return row.tag == 0 || m_changes[row.tag - 1].status != UpdateStatus::Inserted;
}

// The log is in order of editing, hence the sort. The pointers lead into m_changes and hold until
// that vector changes.
std::vector<const DataSet::Change*> DataSet::deletedInBaseOrder() const {
    std::vector<const Change*> deleted;
    for (const Change& change : m_changes)
        if (change.status == UpdateStatus::Deleted)
            deleted.push_back(&change);
    std::sort(deleted.begin(), deleted.end(),
              [](const Change* a, const Change* b) { return a->ordinal < b->ordinal; });
    return deleted;
}

// The visible base rows hold, in order, the base places that no deleted row holds: the row at `index`
// is the k-th of them, k being the number of base rows shown before it.
std::uint32_t DataSet::baseOrdinalAt(std::size_t index) const {
    auto ordinal = static_cast<std::uint32_t>(
        std::count_if(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(index),
                      [this](const detail::RowRef& row) { return isBaseRow(row); }));
    // With base rows A B C D and B deleted (ordinal 1), C has one base row before it. The ordinal
    // starts at 1, B's is not greater, so it becomes 2, C's place. Each step can bring the next
    // deleted row into reach.
    for (const Change* deleted : deletedInBaseOrder()) {
        if (deleted->ordinal > ordinal)
            break;
        ++ordinal;
    }
    return ordinal;
}

// --- Loading ------------------------------------------------------------------------------------------

void DataSet::installRows(Packet&& packet) {
    // Changed rows are appended to m_rows and m_changes, which are not cleared here, so both must
    // be empty on entry for tags and ordinals to fit.
    forgetColumnOffsets();
    m_arena = std::move(packet.m_arena);
    std::vector<detail::RowRef>& rows = packet.m_rows;
    const bool allUnmodified =
        std::all_of(rows.begin(), rows.end(), [](const detail::RowRef& r) { return r.tag == 0; });
    if (allUnmodified) {
        // UpdateStatus::Unmodified is 0, which is also "no change entry" in a data set.
        m_rows = std::move(rows);
        return;
    }
    m_rows.reserve(rows.size());
    std::uint32_t baseRows = 0; // rows of the base order met so far
    for (std::size_t i = 0; i < rows.size(); ++i) {
        detail::RowRef row = rows[i];
        const auto status = static_cast<UpdateStatus>(row.tag);
        row.tag = 0;
        switch (status) {
        case UpdateStatus::Unmodified:
            m_rows.push_back(row);
            ++baseRows;
            break;
        case UpdateStatus::Modified: {
            // The original is the row before, already taken as a visible row.
            detail::RowRef original = m_rows.back();
            // A row made by delta() leaves unchanged columns unassigned. They are filled from the
            // original: (5, "A") followed by (unassigned, "B") is shown as (5, "B").
            std::vector<Value> values = rowValues(row);
            if (std::any_of(values.begin(), values.end(), [](const Value& v) { return v.isUnassigned(); })) {
                const std::vector<Value> base = rowValues(original);
                for (std::size_t c = 0; c < values.size(); ++c)
                    if (values[c].isUnassigned())
                        values[c] = base[c];
                row = appendToArena(values);
            }
            m_changes.push_back({ UpdateStatus::Modified, original, 0 });
            // The size after the push is the entry's position plus one, which leaves 0 free for
            // rows without an entry.
            row.tag = static_cast<std::uint32_t>(m_changes.size());
            m_rows.back() = row;
            ++m_changeCount;
            break;
        }
        case UpdateStatus::Inserted:
            m_changes.push_back({ UpdateStatus::Inserted, {}, 0 });
            row.tag = static_cast<std::uint32_t>(m_changes.size());
            m_rows.push_back(row);
            ++m_changeCount;
            break;
        case UpdateStatus::Deleted:
            // A deleted row is not shown but uses up a base place: in unmodified, deleted,
            // unmodified it gets ordinal 1 and baseRows ends at 3.
            m_changes.push_back({ UpdateStatus::Deleted, row, baseRows++ });
            ++m_changeCount;
            break;
        }
    }
}

// --- Packets out --------------------------------------------------------------------------------------

Packet DataSet::data() const {
    Packet packet;
    packet.m_fields = active() ? m_columns : fieldColumns();
    if (!active())
        return packet;
    packet.m_arena = m_arena;
    // Deleted rows go back into the base order, so that loading the packet again restores it.
    const std::vector<const Change*> deleted = deletedInBaseOrder();
    auto nextDeleted = deleted.begin();
    std::uint32_t ordinal = 0;
    // The deleted rows whose place comes before the next base row (or all that are left).
    auto emitDeleted = [&](bool all) {
        for (; nextDeleted != deleted.end() && (all || (*nextDeleted)->ordinal <= ordinal); ++nextDeleted) {
            detail::RowRef row = (*nextDeleted)->original;
            row.tag = static_cast<std::uint32_t>(UpdateStatus::Deleted);
            packet.m_rows.push_back(row);
            ++ordinal;
        }
    };
    packet.m_rows.reserve(m_rows.size() + m_changes.size());
    for (const detail::RowRef& visible : m_rows) {
        detail::RowRef row = visible;
        if (isBaseRow(row)) {
            emitDeleted(false);
            ++ordinal;
        }
        if (row.tag == 0) {
            packet.m_rows.push_back(row);
            continue;
        }
        const Change& change = m_changes[row.tag - 1];
        // installRows() takes the row before a modified one as its original, so the two must be
        // adjacent.
        if (change.status == UpdateStatus::Modified) {
            detail::RowRef original = change.original;
            original.tag = static_cast<std::uint32_t>(UpdateStatus::Unmodified);
            packet.m_rows.push_back(original);
        }
        row.tag = static_cast<std::uint32_t>(change.status);
        packet.m_rows.push_back(row);
    }
    emitDeleted(true);
    return packet;
}

// Writes the changes in log order, not in visible order, into an arena of the packet's own.
Packet DataSet::delta() const {
    Packet packet;
    packet.m_fields = active() ? m_columns : fieldColumns();
    if (!active() || m_changeCount == 0)
        return packet;
    // An entry does not know where its row is now, so the visible rows are mapped back through
    // their tags.
    std::vector<const detail::RowRef*> current(m_changes.size(), nullptr);
    for (const detail::RowRef& row : m_rows)
        if (row.tag != 0)
            current[row.tag - 1] = &row;
    auto copyRow = [&](const detail::RowRef& source, UpdateStatus status) {
        const std::uint64_t start = packet.m_arena.size();
        packet.m_arena.append(m_arena, source.offset, source.size);
        packet.m_rows.push_back({ start, source.size, static_cast<std::uint32_t>(status) });
    };
    for (std::size_t k = 0; k < m_changes.size(); ++k) {
        const Change& change = m_changes[k];
        switch (change.status) {
        case UpdateStatus::Unmodified:
            // This was an insertion that was deleted again. Its entry stays in the log because
            // removing it would shift the positions that other tags refer to.
            break;
        case UpdateStatus::Inserted:
            copyRow(*current[k], UpdateStatus::Inserted);
            break;
        case UpdateStatus::Deleted:
            // A row that was edited before its deletion goes out with the values from before the
            // edit, which its entry still holds.
            copyRow(change.original, UpdateStatus::Deleted);
            break;
        case UpdateStatus::Modified: {
            copyRow(change.original, UpdateStatus::Unmodified);
            const std::vector<Value> before = rowValues(change.original);
            const std::vector<Value> after = rowValues(*current[k]);
            const std::uint64_t start = packet.m_arena.size();
            // Equal columns are sent as unassigned: (7, "A") edited to (7, "B") gives the
            // original, then (unassigned, "B").
            for (std::size_t c = 0; c < m_columns.size(); ++c)
                detail::packValue(packet.m_arena,
                                  sameValue(before[c], after[c], m_columns[c].type) ? Value::unassigned()
                                                                                    : after[c],
                                  m_columns[c].type);
            packet.m_rows.push_back({ start, static_cast<std::uint32_t>(packet.m_arena.size() - start),
                                      static_cast<std::uint32_t>(UpdateStatus::Modified) });
            break;
        }
        }
    }
    return packet;
}

// --- Change log ---------------------------------------------------------------------------------------

UpdateStatus DataSet::updateStatus() const {
    // A new row counts as inserted even before it is posted; an edit shows up here once post() has
    // logged it.
    if (m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    if (!active() || m_current < 0)
        return UpdateStatus::Unmodified;
    const std::uint32_t tag = m_rows[static_cast<std::size_t>(m_current)].tag;
    return tag == 0 ? UpdateStatus::Unmodified : m_changes[tag - 1].status;
}

void DataSet::mergeChangeLog() {
    if (!active())
        return;
    // The visible rows become the new base, and rows deleted so far can no longer be restored.
    // Tags index m_changes, so both are reset together.
    for (detail::RowRef& row : m_rows)
        row.tag = 0;
    m_changes.clear();
    m_changeCount = 0;
    if (m_state == DataSetState::Browse)
        compactArena();
}

void DataSet::cancelUpdates() {
    if (!active())
        return;
    cancel();
    if (!m_changes.empty()) {
        const int previous = m_current;
        const std::size_t current = m_current >= 0 ? static_cast<std::size_t>(m_current) : SIZE_MAX;
        // The base order again: visible base rows with their original values, deleted rows back in
        // their places between them, inserted rows gone.
        const std::vector<const Change*> deleted = deletedInBaseOrder();
        auto nextDeleted = deleted.begin();
        std::vector<detail::RowRef> rows;
        rows.reserve(m_rows.size() + deleted.size());
        auto restoreDeleted = [&](bool all) {
            // rows holds nothing but base rows, so its size is the ordinal of the next one.
            for (; nextDeleted != deleted.end() && (all || (*nextDeleted)->ordinal <= rows.size());
                 ++nextDeleted) {
                detail::RowRef row = (*nextDeleted)->original;
                row.tag = 0;
                rows.push_back(row);
            }
        };
        m_current = -1;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const detail::RowRef& row = m_rows[i];
            if (!isBaseRow(row))
                continue;
            restoreDeleted(false);
            if (i == current)
                m_current = static_cast<int>(rows.size());
            detail::RowRef restored = row.tag == 0 ? row : m_changes[row.tag - 1].original;
            restored.tag = 0;
            rows.push_back(restored);
        }
        restoreDeleted(true);
        m_rows.swap(rows);
        // The current row was an insertion and is gone, so its position is kept as far as
        // possible: 4 becomes 2 when three rows remain.
        if (m_current < 0 && !m_rows.empty())
            m_current = std::clamp(previous, 0, recordCount() - 1);
        // The log is cleared after its last use through deleted and the originals, but before
        // compactArena(), which keeps the bytes of m_rows alone.
        m_changes.clear();
        m_changeCount = 0;
        m_eof = isEmpty();
        m_bof = isEmpty();
        compactArena();
    }
    calculateFields();
    notifyDataChange(nullptr);
}

} // namespace pqv::data
