#include "toolkit/data/DataSet.h"

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/detail/PackedValues.h"
#include "toolkit/data/detail/TextFormat.h"

#include <algorithm>

namespace pqv::data {

namespace {

constexpr std::uint32_t currentMark = 0x80000000u;

bool sameValue(const Value& a, const Value& b, FieldType type) {
    if (type == FieldType::FixedText && a.type() == Value::Type::Text && b.type() == Value::Type::Text)
        return detail::trimmedRight(a.text()) == detail::trimmedRight(b.text());
    return a == b;
}

} // namespace

// --- Rows in the arena --------------------------------------------------------------------------------

std::uint32_t DataSet::columnOffset(const detail::RowRef& row, int column) const {
    if (row.offset != m_cachedRowOffset) {
        const char* begin = m_arena.data() + row.offset;
        m_columnOffsets.resize(m_columns.size());
        detail::PackedReader scan(begin, begin + row.size);
        for (std::uint32_t& offset : m_columnOffsets) {
            offset = static_cast<std::uint32_t>(scan.position() - begin);
            scan.skipValue();
        }
        m_cachedRowOffset = row.offset;
    }
    return m_columnOffsets[static_cast<std::size_t>(column)];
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

detail::RowRef DataSet::appendToArena(const std::vector<Value>& values) {
    const std::uint64_t start = m_arena.size();
    for (std::size_t i = 0; i < values.size(); ++i)
        detail::packValue(m_arena, values[i], m_columns[i].type);
    return { start, static_cast<std::uint32_t>(m_arena.size() - start), 0 };
}

bool DataSet::sameValues(const std::vector<Value>& a, const std::vector<Value>& b) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (!sameValue(a[i], b[i], m_columns[i].type))
            return false;
    return true;
}

void DataSet::compactArena() {
    std::size_t live = 0;
    for (const detail::RowRef& row : m_rows)
        live += row.size;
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

// --- Loading ------------------------------------------------------------------------------------------

void DataSet::installRows(Packet&& packet) {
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
    for (std::size_t i = 0; i < rows.size(); ++i) {
        detail::RowRef row = rows[i];
        const auto status = static_cast<UpdateStatus>(row.tag);
        row.tag = 0;
        switch (status) {
        case UpdateStatus::Unmodified:
            m_rows.push_back(row);
            break;
        case UpdateStatus::Modified: {
            // The original is the row before, already taken as a visible row.
            detail::RowRef original = m_rows.back();
            std::vector<Value> values = rowValues(row);
            if (std::any_of(values.begin(), values.end(), [](const Value& v) { return v.isUnassigned(); })) {
                const std::vector<Value> base = rowValues(original);
                for (std::size_t c = 0; c < values.size(); ++c)
                    if (values[c].isUnassigned())
                        values[c] = base[c];
                row = appendToArena(values);
            }
            m_changes.push_back({ UpdateStatus::Modified, original, 0 });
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
            m_changes.push_back({ UpdateStatus::Deleted, row, static_cast<std::uint32_t>(m_rows.size()) });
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
    std::vector<const Change*> deleted;
    for (const Change& change : m_changes)
        if (change.status == UpdateStatus::Deleted)
            deleted.push_back(&change);
    std::stable_sort(deleted.begin(), deleted.end(),
                     [](const Change* a, const Change* b) { return a->position < b->position; });
    auto nextDeleted = deleted.begin();
    auto emitDeletedUpTo = [&](std::size_t position) {
        for (; nextDeleted != deleted.end() && (*nextDeleted)->position <= position; ++nextDeleted) {
            detail::RowRef row = (*nextDeleted)->original;
            row.tag = static_cast<std::uint32_t>(UpdateStatus::Deleted);
            packet.m_rows.push_back(row);
        }
    };
    packet.m_rows.reserve(m_rows.size() + m_changes.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        emitDeletedUpTo(i);
        detail::RowRef row = m_rows[i];
        if (row.tag == 0) {
            packet.m_rows.push_back(row);
            continue;
        }
        const Change& change = m_changes[row.tag - 1];
        if (change.status == UpdateStatus::Modified) {
            detail::RowRef original = change.original;
            original.tag = static_cast<std::uint32_t>(UpdateStatus::Unmodified);
            packet.m_rows.push_back(original);
        }
        row.tag = static_cast<std::uint32_t>(change.status);
        packet.m_rows.push_back(row);
    }
    emitDeletedUpTo(static_cast<std::size_t>(-1));
    return packet;
}

Packet DataSet::delta() const {
    Packet packet;
    packet.m_fields = active() ? m_columns : fieldColumns();
    if (!active() || m_changeCount == 0)
        return packet;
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
            break;
        case UpdateStatus::Inserted:
            copyRow(*current[k], UpdateStatus::Inserted);
            break;
        case UpdateStatus::Deleted:
            copyRow(change.original, UpdateStatus::Deleted);
            break;
        case UpdateStatus::Modified: {
            copyRow(change.original, UpdateStatus::Unmodified);
            const std::vector<Value> before = rowValues(change.original);
            const std::vector<Value> after = rowValues(*current[k]);
            const std::uint64_t start = packet.m_arena.size();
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
        if (m_current >= 0)
            m_rows[static_cast<std::size_t>(m_current)].tag |= currentMark;
        // Modifications do not move rows: restore them all in one pass.
        for (detail::RowRef& row : m_rows) {
            const std::uint32_t entry = row.tag & ~currentMark;
            if (entry != 0 && m_changes[entry - 1].status == UpdateStatus::Modified) {
                const std::uint32_t mark = row.tag & currentMark;
                row = m_changes[entry - 1].original;
                row.tag = mark | entry;
            }
        }
        // Insertions and deletions, undone newest first, so that every recorded position holds again.
        for (std::size_t k = m_changes.size(); k-- > 0;) {
            const Change& change = m_changes[k];
            if (change.status == UpdateStatus::Inserted) {
                const auto entry = static_cast<std::uint32_t>(k + 1);
                auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const detail::RowRef& row) {
                    return (row.tag & ~currentMark) == entry;
                });
                if (found != m_rows.end())
                    m_rows.erase(found);
            } else if (change.status == UpdateStatus::Deleted) {
                detail::RowRef row = change.original;
                row.tag = 0;
                const std::size_t position = std::min<std::size_t>(change.position, m_rows.size());
                m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(position), row);
            }
        }
        m_current = -1;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].tag & currentMark)
                m_current = static_cast<int>(i);
            m_rows[i].tag = 0;
        }
        if (m_current < 0 && !m_rows.empty())
            m_current = std::clamp(previous, 0, recordCount() - 1);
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
