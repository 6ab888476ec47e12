#pragma once

#include "toolkit/data/DataSetState.h"
#include "toolkit/data/Field.h"
#include "toolkit/data/FieldDef.h"
#include "toolkit/data/LocateOptions.h"
#include "toolkit/data/Packet.h"
#include "toolkit/data/UpdateStatus.h"
#include "toolkit/data/Value.h"
#include "toolkit/data/detail/RowRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::data {

class DataSource;

// An in-memory client data set: rows with typed fields, the states browse, edit and insert, navigation,
// editing with before and after events, a change log with its delta, merge and cancel, and locate.
//
// Fields are declared before the set is opened (persistent fields, addField) or, when none are
// declared, created from the columns of the first packet loaded. Packet columns without a declared
// field are carried along hidden: they come back in data() and delta().
//
// Events are public std::function members called at documented moments. An exception thrown by a
// before-event (Abort is the usual veto) stops the operation and leaves state, current row, values
// and change log as they were; one thrown by an after-event leaves the operation done and skips the
// events that would have followed; one thrown by onNewRecord takes the set back to browse. Every
// exception reaches the caller.
//
// The "leave edit mode" step runs first in every navigation, insert, append and delete: controls
// flush their pending text (updateRecord), then the row is posted if it was modified, otherwise
// cancelled. When that post fails, the operation does not happen.
class DataSet {
public:
    explicit DataSet(std::string name = {});
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // --- Fields -----------------------------------------------------------------------------------
    // Declares a field (only while the set is closed). Text fields need a size (characters).
    Field& addField(std::string name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    // Removes every field (only while the set is closed).
    void clearFields();
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& field(int index) const {
        if (index < 0 || index >= fieldCount())
            noSuchField(index);
        return *m_fields[static_cast<std::size_t>(index)];
    }
    // Raises DataSetError "Campo 'X' não encontrado em <name>." when there is no such field.
    Field& fieldByName(std::string_view name) const;
    Field* findField(std::string_view name) const;

    // --- Opening, closing, packets ----------------------------------------------------------------
    DataSetState state() const { return m_state; }
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active);
    // Opens the set empty with the declared fields: BeforeOpen, state browse, data change, AfterOpen.
    // Does nothing when open. Raises when no field is declared.
    void open();
    // Closes the set (BeforeClose, state inactive, AfterClose); rows and change log are discarded and
    // an unposted edit is lost.
    void close();
    // Opens the set empty with its declared fields (close + open when it is open).
    void createDataSet();
    // Empties an open set in one step: the leave-edit step, then every row and the change log are gone
    // (nothing is logged, no delete or scroll events) and the data sources get a data change; the set
    // stays open, browsing. Raises on a closed set.
    void emptyDataSet();

    // Loads a packet: rows, values and change log come from it; on an open set this is close + open.
    // A set without declared fields creates its fields from the packet's columns, anew when they
    // differ from the ones it has (references to the old fields are then invalid).
    // Then the first row is current (AfterScroll when there are rows). Raises, leaving the set as it
    // was, when a declared data field is missing from the packet or a column does not fit its field.
    void setData(const Packet& packet);
    void setData(Packet&& packet);
    // The whole current data, pending changes and change log included; loading it into another set
    // gives the same rows and the same changeCount().
    Packet data() const;
    // The change log as a packet: the changed rows only, in the order they were first changed. An
    // insertion is one Inserted row with the current values; a deletion one Deleted row with the
    // values as of the last load or merge; a modification the original row (Unmodified) followed by
    // the new row (Modified) in which only the changed fields carry a value (the rest unassigned).
    Packet delta() const;
    // Number of rows with pending changes (inserted, modified or deleted since the last load/merge).
    int changeCount() const { return m_changeCount; }
    // The current values become the new base: change log emptied, changeCount() 0.
    void mergeChangeLog();
    // Cancels an unposted edit, then undoes every change since the last load or merge: modified rows
    // regain their values, deleted rows come back, inserted rows go. The data sources get a data
    // change; no post, delete or scroll events run. The current row stays the same row when it still
    // exists, otherwise the one at the same position.
    void cancelUpdates();
    bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool logChanges) { m_logChanges = logChanges; }
    // Change kind of the current row (Unmodified when there is none; Inserted while inserting).
    UpdateStatus updateStatus() const;
    // True once a data field of the row being edited or inserted was assigned.
    bool modified() const { return m_modified; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // --- Navigation -------------------------------------------------------------------------------
    // Each runs the leave-edit step, then BeforeScroll, the move, onCalcFields, data change and
    // AfterScroll. first() and last() always fire the scroll pair; next() at eof() and prior() at bof()
    // do nothing.
    void first();
    void next();
    void prior();
    void last();
    // Moves up to `distance` rows (negative: backwards); returns the rows actually moved.
    int moveBy(int distance);
    // eof(): after opening an empty set, after last(), after a next() that could not move.
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // Number of rows (deleted rows excluded; a row being inserted is not counted until posted).
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // 1-based position of the current row (while inserting: the position the new row is shown at);
    // 0 when there is none.
    int recNo() const;

    // Locates the first row whose field `fieldName` holds `value` (the whole value; fixed-width text
    // compares ignoring the padding): runs the leave-edit step and BeforeScroll; when found the row
    // becomes current (data change, AfterScroll) and it returns true; otherwise the current row stays
    // and it returns false.
    bool locate(std::string_view fieldName, const Value& value, LocateOptions options = {});

    // --- Editing ----------------------------------------------------------------------------------
    // Browse: BeforeEdit, onCalcFields, state edit, data change, AfterEdit. Edit or insert: nothing.
    // Empty set: as insert(). Read-only set: raises.
    void edit();
    // A new row before the current one (insert) or at the end (append): leave-edit step, BeforeInsert,
    // BeforeScroll, state insert, onNewRecord, Modified reset, data change, AfterInsert, AfterScroll.
    void insert();
    void append();
    // Flushes controls, BeforePost, required-field check, row and change log written, state browse,
    // data change, AfterPost. Raises when not editing or inserting. Every post is logged, also one
    // whose values did not change (its delta row then carries no value); the leave-edit step, by
    // contrast, cancels an unmodified row instead of posting it.
    void post();
    // Edit: BeforeCancel, values restored, state browse, data change, AfterCancel. Insert: BeforeCancel,
    // BeforeScroll, new row discarded, state browse, data change, AfterCancel, AfterScroll. Browse:
    // nothing.
    void cancel();
    // Leave-edit step (insert: cancel instead, no delete events), BeforeDelete, BeforeScroll, row
    // removed and logged, data change, AfterDelete, AfterScroll. The following row becomes current, or
    // the previous one when the last row was deleted. Raises on an empty or closed set.
    void deleteRecord();

    // The leave-edit step: in edit or insert, flush controls, then post if modified, else cancel.
    void checkBrowseMode();
    // Asks the data-aware controls to write their pending text into the fields.
    void updateRecord();
    // Moves the focus to the first data-aware control that shows `field` and can take the focus (a grid
    // also selects the field's column); false when no control took it.
    bool focusControl(const Field& field);

    // --- Reading other rows (grids) ---------------------------------------------------------------
    // The value and the display text of `field` in the row at position `recNo` (1-based, counted as
    // recNo() counts while inserting), without moving the cursor and without events (calculated
    // fields are computed for that row).
    Value valueAt(int recNo, const Field& field);
    std::string displayTextAt(int recNo, const Field& field);
    // The display text of `field` in that row read in place, without copying (Field::displayTextView):
    // the view stays valid until the data set changes (a value written, a row posted, cancelled,
    // inserted or deleted, data loaded, the set closed) or this field's text is read as a view again,
    // whichever comes first. Use it at once and copy what must be kept.
    std::string_view displayTextViewAt(int recNo, const Field& field);

    // While disabled (counted), data sources get no notifications; enabling again sends them one
    // data change (and a state change when the state changed meanwhile).
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- Events -----------------------------------------------------------------------------------
    using Event = std::function<void(DataSet& dataSet)>;
    Event beforeOpen, afterOpen;
    Event beforeClose, afterClose;
    Event beforeEdit, afterEdit;
    Event beforeInsert, afterInsert;
    Event beforePost, afterPost;
    Event beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    Event beforeScroll, afterScroll;
    Event onNewRecord;
    // Computes the calculated fields of the active row; they may be assigned only here.
    Event onCalcFields;

private:
    friend class Field;
    friend class DataSource;

    struct Change {
        UpdateStatus status = UpdateStatus::Unmodified; // Unmodified: the entry is no longer in use
        detail::RowRef original;                        // base values of modified and deleted rows
        std::uint32_t ordinal = 0; // deleted rows: their place among the rows of the last load or merge
    };
    // How a packet's columns meet the fields: the column of every data field, or new fields.
    struct Layout {
        bool createFields = false;
        std::vector<int> columns; // per field; -1 for calculated fields
    };
    static constexpr int noOverride = -2;
    static constexpr int bufferRow = -1;

    // Where the active row's value of a field is: a held value, a stored row, or neither (null).
    struct ValueSource {
        const Value* value = nullptr;
        const detail::RowRef* row = nullptr;
    };

    // Field access (Field calls these).
    ValueSource sourceOf(const Field& field) const;
    Value readValue(const Field& field) const;
    // The text of a text field without building a Value; false (and "") for null.
    bool readText(const Field& field, std::string& text) const;
    // The same read in place: `text` views the stored text, or `scratch` when a fixed-size text had to
    // be padded.
    bool readTextView(const Field& field, std::string& scratch, std::string_view& text) const;
    // The usual read, inline where a field reads its text: a short text (the length in its tag) of a
    // variable-size text field of the current row while browsing or computing the calculated fields,
    // straight from the row. False when readTextView must answer (another state, null, a longer text).
    bool readCurrentShortText(const Field& field, std::string_view& text) const {
        const DataSetState state = m_state == DataSetState::CalcFields ? m_stateBeforeCalc : m_state;
        if (m_overrideRow != noOverride || m_current < 0 || state != DataSetState::Browse ||
            field.dataType() != FieldType::Text || field.isCalculated() || m_validatingField == &field)
            return false;
        const detail::RowRef& row = m_rows[static_cast<std::size_t>(m_current)];
        const char* begin = m_arena.data() + row.offset;
        const char* value = begin + columnOffset(row, field.m_slot);
        const char* end = begin + row.size;
        const auto tag = value < end ? static_cast<std::uint8_t>(*value) : 0;
        if ((tag & 0xE0) != 0xA0 || (tag & 0x1F) >= end - value)
            return false;
        text = std::string_view(value + 1, tag & 0x1Fu);
        return true;
    }
    // The text of a data field in a stored row; a fixed-size text shorter than its size is padded into
    // `scratch` (padInto).
    bool storedText(const detail::RowRef& row, const Field& field, std::string& scratch,
                    std::string_view& text) const;
    static void padInto(const Field& field, std::string& scratch, std::string_view& text);
    void writeValue(Field& field, Value value);

    // DataSet.cpp: fields, opening, loading, notifications.
    std::string label() const;
    [[noreturn]] void noSuchField(int index) const;
    // Inline: grids call it for every cell they read; the raising is out of line.
    void checkActive() const {
        if (!active())
            notActive();
    }
    [[noreturn]] void notActive() const;
    void checkCanModify() const;
    [[noreturn]] void notEditing() const;
    Layout planLayout(const Packet& packet) const;
    void openWith(Packet&& packet, const Layout& layout);
    void installRows(Packet&& packet);
    void releaseRows();
    std::vector<FieldDef> fieldColumns() const;
    void setState(DataSetState state);
    DataSetState effectiveState() const;
    void calculateFields();
    void notifyDataChange(Field* field);
    void notifyStateChange();
    void notifyUpdateData();
    // Calls `visit` on each attached source in order, skipping one that an earlier call detached; stops at
    // the first call that returns true, and says whether one did.
    template <class Visit>
    bool visitSources(Visit visit) const;
    void attach(DataSource* source);
    void detach(DataSource* source);
    static void fire(const Event& event, DataSet& dataSet);
    // The row index of `recNo`, or bufferRow for the row being inserted; raises when there is none.
    int rowIndexForRecNo(int recNo) const {
        int index = recNo - 1;
        if (m_state == DataSetState::Insert) {
            if (index == m_insertIndex)
                return bufferRow;
            if (index > m_insertIndex)
                --index;
        }
        if (index < 0 || index >= recordCount())
            noSuchRecord(recNo);
        return index;
    }
    [[noreturn]] void noSuchRecord(int recNo) const;
    template <class Function>
    auto readAt(int recNo, const Field& field, Function function);
    [[gnu::noinline]] std::string_view readDisplayTextViewAt(int recNo, const Field& field);

    // DataSetNavigation.cpp and DataSetEditing.cpp.
    void scrolled();
    void beginInsert(bool appendAtEnd);
    void writeBufferToRow();
    void removeCurrentRow();

    // DataSetChangeLog.cpp: rows in the arena.
    std::uint32_t columnOffset(const detail::RowRef& row, int column) const {
        if (row.offset != m_cachedRowOffset)
            findColumnOffsets(row);
        return m_columnOffsets[static_cast<std::size_t>(column)];
    }
    void findColumnOffsets(const detail::RowRef& row) const;
    Value columnValue(const detail::RowRef& row, int column) const;
    std::vector<Value> rowValues(const detail::RowRef& row) const;
    detail::RowRef appendToArena(const std::vector<Value>& values);
    void compactArena();
    // The base order: the rows of the last load or merge, in their order. Rows that are still
    // visible keep it among themselves; inserted rows are not part of it.
    bool isBaseRow(const detail::RowRef& row) const;
    std::vector<const Change*> deletedInBaseOrder() const;
    std::uint32_t baseOrdinalAt(std::size_t index) const;
    void forgetColumnOffsets() { m_cachedRowOffset = UINT64_MAX; }

    std::string m_name;
    std::vector<std::unique_ptr<Field>> m_fields;
    int m_calculatedCount = 0;
    std::vector<FieldDef> m_columns;    // the row layout: data fields and hidden columns
    std::vector<Value> m_calcValues;    // calculated values of the active row
    std::string m_arena;                // encoded row values
    std::vector<detail::RowRef> m_rows; // visible rows; tag = change entry number (0 = unchanged)
    std::vector<Change> m_changes;
    int m_changeCount = 0;
    // Where each column starts in the row read last, so that reading its fields does not rescan it.
    mutable std::vector<std::uint32_t> m_columnOffsets;
    mutable std::uint64_t m_cachedRowOffset = UINT64_MAX;

    DataSetState m_state = DataSetState::Inactive;
    DataSetState m_stateBeforeCalc = DataSetState::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_logChanges = true;

    std::vector<Value> m_buffer; // values of the row being edited or inserted
    int m_insertIndex = -1;      // where the inserted row goes
    int m_savedCurrent = -1;     // current row before the insert
    bool m_savedEof = false;
    bool m_savedBof = false;

    int m_overrideRow = noOverride; // row read instead of the current one (valueAt, locate)
    const Field* m_validatingField = nullptr;
    const Value* m_validatingValue = nullptr;

    int m_disableCount = 0;
    DataSetState m_stateWhenDisabled = DataSetState::Inactive;
    std::vector<DataSource*> m_sources;
};

} // namespace pqv::data
