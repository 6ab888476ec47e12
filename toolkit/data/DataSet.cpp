/*
 * Keeps a table of records in memory, packed into one arena, and lets its fields read the current
 * record, the edit buffer or another record by number. Data arrives as a Packet: planLayout maps
 * fields to packet columns, then openWith assigns the slots, installs the rows, moves to the first
 * one and tells the attached sources. Reads choose their place in sourceOf or a short cut past it,
 * and readAt redirects them by setting m_overrideRow for a moment. Writes pass validation, land in
 * the buffer, then recompute the calculated values and notify. A temporary state, override or
 * value under validation is put back even when a handler throws.
 */
#include "toolkit/data/DataSet.h"

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/data/Windows1252.h"
#include "toolkit/data/detail/FieldChecks.h"
#include "toolkit/data/detail/PackedValues.h"

#include <algorithm>

namespace pqv::data {

namespace {

// Either text type may feed either, as long as the column is no wider than the field: a text field
// of 10 takes a column of 8 and refuses one of 12. Other types must be identical, since nothing is
// converted.
bool fits(const Field& field, const FieldDef& column) {
    if (isTextType(field.dataType()))
        return isTextType(column.type) && column.size <= field.size();
    return field.dataType() == column.type;
}

std::string describeType(FieldType type, int size) {
    std::string text(fieldTypeName(type));
    if (isTextType(type))
        text += " de " + std::to_string(size);
    return text;
}

} // namespace

DataSet::DataSet(std::string name)
    : m_name(std::move(name)) {}

DataSet::~DataSet() {
    // Sources can outlive the set; clearing their pointer keeps them from reaching a destroyed
    // one.
    for (DataSource* source : m_sources)
        source->m_dataSet = nullptr;
}

std::string DataSet::label() const {
    return m_name.empty() ? std::string("o conjunto de dados") : m_name;
}

// --- Fields -------------------------------------------------------------------------------------------

Field& DataSet::addField(std::string name, FieldType type, int size, FieldKind kind) {
    if (active())
        throw DataSetError("Não é possível declarar o campo '" + name + "' com " + label() + " aberto.");
    // Fields made from a packet give way to the first one declared by hand. The list therefore
    // never mixes the two kinds, and its first field answers for all of them. References to the
    // replaced fields become invalid here.
    if (!m_fields.empty() && !m_fields.front()->m_declared)
        clearFields();
    if (findField(name))
        throw DataSetError("Campo '" + name + "' repetido em " + label() + ".");
    if (isTextType(type) && size < 1)
        throw DataSetError("Campo de texto '" + name + "' sem tamanho em " + label() + ".");
    if (name.empty())
        throw DataSetError("Campo sem nome em " + label() + ".");
    auto field =
        std::unique_ptr<Field>(new Field(*this, std::move(name), type, isTextType(type) ? size : 0, kind));
    field->m_index = fieldCount();
    // A calculated field's slot indexes m_calcValues and is fixed now. A data field's slot is a
    // packet column, known only when openWith runs.
    if (kind == FieldKind::Calculated)
        field->m_slot = m_calculatedCount++;
    m_fields.push_back(std::move(field));
    return *m_fields.back();
}

void DataSet::clearFields() {
    if (active())
        throw DataSetError("Não é possível remover os campos com " + label() + " aberto.");
    m_fields.clear();
    m_calculatedCount = 0;
    m_columns.clear();
}

void DataSet::noSuchField(int index) const {
    throw DataSetError("Campo de número " + std::to_string(index) + " não existe em " + label() + ".");
}

Field& DataSet::fieldByName(std::string_view name) const {
    if (Field* found = findField(name))
        return *found;
    throw DataSetError("Campo '" + std::string(name) + "' não encontrado em " + label() + ".");
}

Field* DataSet::findField(std::string_view name) const {
    // Names of another length are passed over here, without the call that compares ignoring case.
    for (const auto& field : m_fields)
        if (field->fieldName().size() == name.size() && detail::sameName(field->fieldName(), name))
            return field.get();
    return nullptr;
}

// Describes the data fields as packet columns, in field order. Calculated fields are left out
// because their values are never stored in a row.
std::vector<FieldDef> DataSet::fieldColumns() const {
    std::vector<FieldDef> columns;
    for (const auto& field : m_fields) {
        if (field->isCalculated())
            continue;
        std::uint32_t flags = FieldDef::NoFlags;
        if (field->required())
            flags |= FieldDef::Required;
        if (field->readOnly())
            flags |= FieldDef::ReadOnly;
        columns.push_back({ field->fieldName(), field->dataType(), field->size(), flags });
    }
    return columns;
}

// --- Checks -------------------------------------------------------------------------------------------

void DataSet::notActive() const {
    throw DataSetError("Operação não permitida: " + label() + " está fechado.");
}

void DataSet::checkCanModify() const {
    if (m_readOnly)
        throw DataSetError("Não é possível modificar " + label() + ": conjunto de dados somente leitura.");
}

void DataSet::notEditing() const {
    throw DataSetError(label() + " não está em modo de edição ou inserção.");
}

// --- Opening, closing, loading ------------------------------------------------------------------------

void DataSet::setActive(bool active) {
    if (active)
        open();
    else
        close();
}

void DataSet::open() {
    if (active())
        return;
    // Fields made by an earlier packet stay after close(), so such a set can be opened again,
    // empty, with the same columns.
    if (m_fields.empty())
        throw DataSetError(label() + " não tem campos declarados nem pacote de dados para abrir.");
    Packet empty;
    empty.m_fields = fieldColumns();
    Layout layout;
    int column = 0;
    // Data fields number the columns consecutively and calculated ones get -1: data, calculated,
    // data gives 0, -1, 1. This must agree with fieldColumns(), which skips the same fields.
    for (const auto& field : m_fields)
        layout.columns.push_back(field->isCalculated() ? -1 : column++);
    openWith(std::move(empty), layout);
}

void DataSet::createDataSet() {
    close();
    open();
}

void DataSet::emptyDataSet() {
    // The set stays open in browse state, so no state change is sent. The sources are told only
    // that the record has changed.
    checkBrowseMode();
    releaseRows();
    calculateFields();
    notifyDataChange(nullptr);
}

void DataSet::close() {
    if (!active())
        return;
    // The handler runs while the rows are still there and can veto the close by throwing, which
    // leaves the set open and untouched.
    fire(beforeClose, *this);
    releaseRows();
    setState(DataSetState::Inactive);
    fire(afterClose, *this);
}

void DataSet::releaseRows() {
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity. Text views handed out earlier that point into the arena or the buffer are dead
    // after this.
    forgetColumnOffsets();
    std::string().swap(m_arena);
    std::vector<detail::RowRef>().swap(m_rows);
    std::vector<Change>().swap(m_changes);
    std::vector<Value>().swap(m_buffer);
    m_changeCount = 0;
    m_current = -1;
    m_eof = true;
    m_bof = true;
    // Sized from m_calculatedCount, so openWith must settle the field list before it calls this
    // method.
    m_calcValues.assign(static_cast<std::size_t>(m_calculatedCount), Value());
}

void DataSet::setData(const Packet& packet) {
    // Works on a copy, because opening consumes the packet and the caller's must stay intact.
    setData(Packet(packet));
}

void DataSet::setData(Packet&& packet) {
    // Planned before the close: a packet that lacks a declared field or has one that does not fit
    // throws here, while the old data is still open.
    const Layout layout = planLayout(packet);
    close();
    openWith(std::move(packet), layout);
}

DataSet::Layout DataSet::planLayout(const Packet& packet) const {
    Layout layout;
    const bool declared =
        std::any_of(m_fields.begin(), m_fields.end(), [](const auto& f) { return f->m_declared; });
    if (!declared) {
        // When names, types and sizes all match in order, the existing Field objects are kept, so
        // pointers to them and the handlers set on them survive a reload. Any difference makes
        // openWith build new ones.
        bool same = static_cast<int>(m_fields.size()) == packet.fieldCount();
        for (int i = 0; same && i < packet.fieldCount(); ++i) {
            const FieldDef& column = packet.fields()[static_cast<std::size_t>(i)];
            const Field& field = *m_fields[static_cast<std::size_t>(i)];
            same = field.fieldName() == column.name && field.dataType() == column.type &&
                   field.size() == column.size;
        }
        layout.createFields = !same;
        for (int i = 0; i < packet.fieldCount(); ++i)
            layout.columns.push_back(i);
        return layout;
    }
    // Declared fields find their column by name, so the packet's order is free and its extra
    // columns are tolerated. With packet columns A, B, C and fields C, a calculated one and A, the
    // layout is 2, -1, 0.
    for (const auto& field : m_fields) {
        if (field->isCalculated()) {
            layout.columns.push_back(-1);
            continue;
        }
        const int column = packet.indexOf(field->fieldName());
        if (column < 0)
            throw DataSetError("O pacote de dados não tem o campo '" + field->fieldName() + "' de " +
                               label() + ".");
        const FieldDef& def = packet.fields()[static_cast<std::size_t>(column)];
        if (!fits(*field, def))
            throw DataSetError("O campo '" + field->fieldName() + "' do pacote de dados (" +
                               describeType(def.type, def.size) + ") não cabe no campo de " + label() + " (" +
                               describeType(field->dataType(), field->size()) + ").");
        layout.columns.push_back(column);
    }
    return layout;
}

void DataSet::openWith(Packet&& packet, const Layout& layout) {
    // Fired before anything is changed. Since setData has already closed the set, a handler that
    // throws here leaves it closed.
    fire(beforeOpen, *this);
    if (layout.createFields) {
        m_fields.clear();
        m_calculatedCount = 0;
        for (const FieldDef& column : packet.fields()) {
            auto field = std::unique_ptr<Field>(
                new Field(*this, column.name, column.type, column.size, FieldKind::Data));
            // Marks the field as made from a packet, which lets the next packet or addField
            // replace it.
            field->m_declared = false;
            field->m_required = (column.flags & FieldDef::Required) != 0;
            field->m_readOnly = (column.flags & FieldDef::ReadOnly) != 0;
            field->m_index = fieldCount();
            m_fields.push_back(std::move(field));
        }
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (!m_fields[i]->isCalculated())
            m_fields[i]->m_slot = layout.columns[i];
    releaseRows();
    // Copied before installRows takes the packet over.
    m_columns = packet.m_fields;
    // A declared field's column takes the field's type and size: what the set writes must fit it.
    for (const auto& field : m_fields) {
        if (field->isCalculated())
            continue;
        // For a field of size 10 fed by a column of size 8 the column becomes 10, so a later edit
        // may use the whole field.
        FieldDef& column = m_columns[static_cast<std::size_t>(field->m_slot)];
        column.type = field->dataType();
        column.size = field->size();
    }
    installRows(std::move(packet));
    // Starts on the first record. An empty set has no current row (-1) and is at its beginning and
    // its end at once.
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    // The state comes first: calculateFields saves it and returns to it, and reads made by its
    // handler depend on it. The sources hear of the new state before they are told to read the
    // record.
    setState(DataSetState::Browse);
    calculateFields();
    notifyDataChange(nullptr);
    fire(afterOpen, *this);
    if (!isEmpty())
        fire(afterScroll, *this);
}

// --- Field access -------------------------------------------------------------------------------------

DataSetState DataSet::effectiveState() const {
    // Inside onCalcFields this gives the state underneath, so a handler running during an edit
    // reads the buffer and not the stored row.
    return m_state == DataSetState::CalcFields ? m_stateBeforeCalc : m_state;
}

// Decides where a field's value lies, the first match winning: the value under validation, the
// calculated values, the edit buffer, a stored row. At most one pointer is set; with neither, the
// set is closed or has no row, and the value reads as null.
DataSet::ValueSource DataSet::sourceOf(const Field& field) const {
    if (m_validatingField == &field)
        return { m_validatingValue, nullptr };
    if (!active())
        return {};
    if (field.isCalculated())
        return { &m_calcValues[static_cast<std::size_t>(field.m_slot)], nullptr };
    const DataSetState state = effectiveState();
    const bool editing = state == DataSetState::Edit || state == DataSetState::Insert;
    if (m_overrideRow == bufferRow || (m_overrideRow == noOverride && editing))
        return { &m_buffer[static_cast<std::size_t>(field.m_slot)], nullptr };
    const int row = m_overrideRow == noOverride ? m_current : m_overrideRow;
    if (row < 0)
        return {};
    return { nullptr, &m_rows[static_cast<std::size_t>(row)] };
}

namespace {

// Pads by character count, not bytes: a text of 3 characters in a field of 5 gets two blanks. A
// longer text is never cut.
void padFixed(std::string& text, int size) {
    const std::size_t characters = Windows1252::characterCount(text);
    if (characters < static_cast<std::size_t>(size))
        text.append(static_cast<std::size_t>(size) - characters, ' ');
}

} // namespace

Value DataSet::readValue(const Field& field) const {
    const ValueSource source = sourceOf(field);
    // Fixed text is the exception, as it may be held unpadded; it goes through readText below,
    // which adds the blanks.
    if (source.value &&
        (field.dataType() != FieldType::FixedText || source.value->type() != Value::Type::Text))
        return *source.value;
    if (source.value || source.row) {
        if (field.dataType() == FieldType::FixedText) {
            std::string text;
            if (!readText(field, text))
                return Value();
            return Value(std::move(text));
        }
        return columnValue(*source.row, field.m_slot);
    }
    return Value();
}

bool DataSet::readText(const Field& field, std::string& text) const {
    std::string_view view;
    const bool present = readTextView(field, text, view);
    // When padding was needed the view already points into `text`, which then holds the result,
    // and copying it onto itself is skipped.
    if (view.data() != text.data())
        text.assign(view);
    return present;
}

// Returns false for null or for a value that is not text. The view points into the arena, a held
// value or `scratch`, so it lasts only until one of these changes.
bool DataSet::readTextView(const Field& field, std::string& scratch, std::string_view& text) const {
    // The usual read: a data field of the current row while browsing (or computing its calculated
    // fields), straight from the row.
    if (m_overrideRow == noOverride && m_current >= 0 && effectiveState() == DataSetState::Browse &&
        !field.isCalculated() && m_validatingField != &field) {
        text = {};
        return storedText(m_rows[static_cast<std::size_t>(m_current)], field, scratch, text);
    }
    const ValueSource source = sourceOf(field);
    text = {};
    if (source.value) {
        if (source.value->type() != Value::Type::Text)
            return false;
        text = source.value->text();
    } else if (source.row) {
        return storedText(*source.row, field, scratch, text);
    } else {
        return false;
    }
    padInto(field, scratch, text);
    return true;
}

// Inline into displayTextViewAt, where a grid reads every cell; defined and used only in this file.
inline bool DataSet::storedText(const detail::RowRef& row, const Field& field, std::string& scratch,
                                std::string_view& text) const {
    const char* begin = m_arena.data() + row.offset;
    const char* end = begin + row.size;
    const char* value = begin + columnOffset(row, field.m_slot);
    // A short text, the usual value, has its length in its tag: read here without a reader, which would
    // have to live in memory for its error path.
    const auto tag = value < end ? static_cast<std::uint8_t>(*value) : 0;
    // The top three bits 101 mark a short text and the low five give its length, 0 to 31. The
    // comparison is strict because the tag takes a byte too: length 3 needs 4 bytes left. Anything
    // else, including a value at the end of the row, goes to the reader.
    if ((tag & 0xE0) == 0xA0 && (tag & 0x1F) < end - value) {
        text = std::string_view(value + 1, tag & 0x1Fu);
    } else {
        detail::PackedReader reader(value, end);
        if (!reader.readTextView(text))
            return false;
    }
    if (field.dataType() == FieldType::FixedText)
        padInto(field, scratch, text);
    return true;
}

// Copies into `scratch` only when blanks are missing; a text that is already full keeps pointing
// at its source.
void DataSet::padInto(const Field& field, std::string& scratch, std::string_view& text) {
    if (field.dataType() == FieldType::FixedText &&
        Windows1252::characterCount(text) < static_cast<std::size_t>(field.size())) {
        scratch.assign(text);
        padFixed(scratch, field.size());
        text = scratch;
    }
}

void DataSet::writeValue(Field& field, Value value) {
    if (field.isCalculated()) {
        if (m_state != DataSetState::CalcFields)
            throw DataSetError("O campo calculado '" + field.fieldName() + "' de " + label() +
                               " só recebe valor no cálculo dos campos.");
        m_calcValues[static_cast<std::size_t>(field.m_slot)] = std::move(value);
        return;
    }
    if (m_state == DataSetState::CalcFields)
        throw DataSetError("O campo '" + field.fieldName() + "' de " + label() +
                           " não pode receber valor durante o cálculo dos campos.");
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DataSetError("Não é possível alterar o campo '" + field.fieldName() + "': " + label() +
                           " não está em modo de edição ou inserção.");
    // The handler reads the proposed value through the field itself, because sourceOf looks at
    // m_validatingValue first. If it throws, the buffer still has the old value. The pointer
    // refers to this call's parameter, so it must be cleared on both ways out.
    if (field.onValidate) {
        m_validatingField = &field;
        m_validatingValue = &value;
        try {
            field.onValidate(field);
        } catch (...) {
            m_validatingField = nullptr;
            m_validatingValue = nullptr;
            throw;
        }
        m_validatingField = nullptr;
        m_validatingValue = nullptr;
    }
    // Calculated fields are recomputed before anyone is told, so the sources and onChange see
    // values that match the new one.
    m_buffer[static_cast<std::size_t>(field.m_slot)] = std::move(value);
    m_modified = true;
    calculateFields();
    notifyDataChange(&field);
    if (field.onChange)
        field.onChange(field);
}

void DataSet::calculateFields() {
    if (m_calculatedCount == 0)
        return;
    // Every calculated value starts null again; set one by one, which costs less than a new fill.
    m_calcValues.resize(static_cast<std::size_t>(m_calculatedCount));
    for (Value& value : m_calcValues)
        if (!value.isNull())
            value = Value();
    // An insert counts as a row even in an empty set, where m_current is -1.
    const bool hasRow = m_overrideRow != noOverride || m_current >= 0 || m_state == DataSetState::Insert ||
                        m_state == DataSetState::Edit;
    // A nested call, such as a handler reading another record's calculated field, stops here with
    // those values null instead of running the handler again without end.
    if (!onCalcFields || !hasRow || m_state == DataSetState::CalcFields)
        return;
    m_stateBeforeCalc = m_state;
    // Assigned directly, not through setState, which would clear m_modified and notify the sources
    // for a state they should not see.
    m_state = DataSetState::CalcFields;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_state = m_stateBeforeCalc;
        throw;
    }
    m_state = m_stateBeforeCalc;
}

void DataSet::noSuchRecord(int recNo) const {
    throw DataSetError("Registro " + std::to_string(recNo) + " fora de " + label() + ".");
}

template <class Function>
auto DataSet::readAt(int recNo, const Field& field, Function function) {
    checkActive();
    const int row = rowIndexForRecNo(recNo);
    // The active record is read as it stands, pending edits included. During an insert the row at
    // m_current is not the active record, so it is read as a stored row.
    const bool isActive = row == bufferRow || (row == m_current && m_state != DataSetState::Insert);
    if (isActive || m_overrideRow != noOverride)
        return function(field);
    // A data field without a text handler reads only its own value in that row: the calculated fields need
    // not be computed for it (a handler might read them).
    if (!field.isCalculated() && !field.onGetText) {
        m_overrideRow = row;
        try {
            auto result = function(field);
            m_overrideRow = noOverride;
            return result;
        } catch (...) {
            m_overrideRow = noOverride;
            throw;
        }
    }
    // All records share m_calcValues. The active record's values are set aside while the handler
    // fills in those of the other row, then moved back, also after an exception.
    std::vector<Value> saved = m_calcValues;
    m_overrideRow = row;
    try {
        calculateFields();
        // Taken before the restore, since it must see the other row's values. A result that merely
        // points into m_calcValues would dangle afterwards; readDisplayTextViewAt makes its copy
        // for that reason.
        auto result = function(field);
        m_overrideRow = noOverride;
        m_calcValues = std::move(saved);
        return result;
    } catch (...) {
        m_overrideRow = noOverride;
        m_calcValues = std::move(saved);
        throw;
    }
}

Value DataSet::valueAt(int recNo, const Field& field) {
    return readAt(recNo, field, [](const Field& f) { return f.value(); });
}

std::string DataSet::displayTextAt(int recNo, const Field& field) {
    return readAt(recNo, field, [](const Field& f) { return f.displayText(); });
}

// The view may lie in the field's own m_viewText, so a later read of the same field, for any
// record, can overwrite it. Use or copy it before the next read.
std::string_view DataSet::displayTextViewAt(int recNo, const Field& field) {
    checkActive();
    // The text of a data field without a handler, in a stored row that is not being edited (the usual cell
    // of a grid): read straight from that row.
    if (isTextType(field.dataType()) && !field.isCalculated() && !field.onGetText &&
        m_overrideRow == noOverride && m_validatingField != &field) {
        const int row = rowIndexForRecNo(recNo);
        // The current row is left to the general path during an edit, because its text is then in
        // the buffer and the stored row is out of date.
        if (row >= 0 && (row != m_current || effectiveState() == DataSetState::Browse)) {
            std::string_view text;
            storedText(m_rows[static_cast<std::size_t>(row)], field, field.m_viewText, text);
            return text;
        }
    }
    return readDisplayTextViewAt(recNo, field);
}

// Every other cell, apart so that the usual one above stays small.
std::string_view DataSet::readDisplayTextViewAt(int recNo, const Field& field) {
    return readAt(recNo, field, [this](const Field& f) {
        std::string_view text = f.displayTextView();
        // A calculated value computed for another row is gone once the read ends: keep a copy.
        if (m_overrideRow != noOverride && f.isCalculated() && text.data() != f.m_viewText.data()) {
            // Skipped above when the text already lies in m_viewText, which needs no copy of
            // itself.
            f.m_viewText.assign(text);
            text = f.m_viewText;
        }
        return text;
    });
}

// --- Notifications ------------------------------------------------------------------------------------

void DataSet::fire(const Event& event, DataSet& dataSet) {
    if (event)
        event(dataSet);
}

void DataSet::setState(DataSetState state) {
    // Setting the same state again does nothing, so m_modified survives it. A real change clears
    // the flag before the sources are notified.
    if (m_state == state)
        return;
    m_state = state;
    m_modified = false;
    notifyStateChange();
}

template <class Visit>
bool DataSet::visitSources(Visit visit) const {
    // Goes through a copy, as a callback may attach or detach sources. One detached meanwhile is
    // skipped by comparing its pointer only, for it may be destroyed; one attached meanwhile waits
    // for the next round. A visit that returns true ends the walk.
    const std::vector<DataSource*> sources = m_sources;
    for (DataSource* source : sources)
        if (std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end() && visit(*source))
            return true;
    return false;
}

void DataSet::notifyStateChange() {
    if (m_disableCount > 0)
        return;
    visitSources([](DataSource& source) {
        source.stateChanged();
        return false;
    });
}

// A null field stands for the whole record. While controls are disabled the notice is dropped, not
// queued; enableControls sends one in its place.
void DataSet::notifyDataChange(Field* field) {
    if (m_disableCount > 0)
        return;
    visitSources([field](DataSource& source) {
        source.dataChanged(field);
        return false;
    });
}

void DataSet::notifyUpdateData() {
    // With controls disabled, text still pending in a control is not fetched into the fields.
    if (m_disableCount > 0)
        return;
    visitSources([](DataSource& source) {
        source.updateData();
        return false;
    });
}

bool DataSet::focusControl(const Field& field) {
    // Stops at the first source that reports a control took the focus; false means none did.
    return visitSources([&field](DataSource& source) { return source.focusControl(field); });
}

void DataSet::updateRecord() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        notEditing();
    notifyUpdateData();
}

void DataSet::disableControls() {
    // Calls nest, and only the outermost one remembers the state to compare with later.
    if (m_disableCount++ == 0)
        m_stateWhenDisabled = m_state;
}

void DataSet::enableControls() {
    // Two disables need two enables, and a surplus enable is ignored so the count cannot go below
    // zero.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    // Compares the two ends only: going from browse to edit and back while disabled sends no state
    // change. The data notice follows regardless, as records may have moved or changed.
    if (m_state != m_stateWhenDisabled)
        notifyStateChange();
    notifyDataChange(nullptr);
}

void DataSet::attach(DataSource* source) {
    // Attaching twice keeps one entry, so a source is not notified twice for one change.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void DataSet::detach(DataSource* source) {
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

} // namespace pqv::data
