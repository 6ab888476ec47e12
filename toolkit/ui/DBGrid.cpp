/*
 * Shows the records of a data set as rows and lets the user move, edit, insert and delete in them.
 * Link carries the data side's callbacks into the grid, while keys and user actions go the other
 * way, to the data set. Typed text waits in m_editorText, flagged by m_editorModified, until
 * commitEditor() writes it to the selected column's field. Anything that leaves the cell or row
 * must therefore commit or drop that text first. Columns are either built from the data set's
 * visible fields or, once addColumn() is used, kept as code defined them.
 */
#include "toolkit/ui/DBGrid.h"

#include "toolkit/data/DataLink.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"
#include "toolkit/ui/Utf8.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::ui {

using data::DataSetState;

namespace {
// The enumerator's value is the bit position in m_options, so it must stay below the width of
// unsigned.
unsigned bit(GridOption option) {
    return 1u << static_cast<unsigned>(option);
}

bool isEditing(DataSetState state) {
    return state == DataSetState::Edit || state == DataSetState::Insert;
}
} // namespace

// The grid's observer of its data source.
class DBGrid::Link : public data::DataLink {
public:
    explicit Link(DBGrid& grid)
        : m_grid(grid) {}
    void stateChanged() override { m_grid.stateChanged(); }
    void dataChanged(data::Field* field) override { m_grid.dataSetChanged(field); }
    // Gives the field the typed text still waiting in the cell when the data side asks for it.
    void updateData() override { m_grid.commitEditor(); }
    bool focusControl(const data::Field& field) override { return m_grid.focusField(field); }

private:
    DBGrid& m_grid;
};

// --- Columns ----------------------------------------------------------------------------------------

int GridColumn::index() const {
    // Compares addresses, not field names, since two columns may show the same field. A column
    // that is not in the grid's list gives -1.
    for (int i = 0; i < m_grid->columnCount(); ++i) {
        if (&m_grid->column(i) == this)
            return i;
    }
    return -1;
}

void GridColumn::setFieldName(std::string name) {
    m_fieldName = std::move(name);
    changedItems();
}

data::Field* GridColumn::field() const {
    // Looked up by name on every call, so the column holds no field pointer that could outlive a
    // change of data set or of its fields.
    data::DataSet* set = m_grid->dataSet();
    return set && !m_fieldName.empty() ? set->findField(m_fieldName) : nullptr;
}

std::string GridColumn::title() const {
    // An explicit title wins, then the field's label; the bare field name serves while no field is
    // found, for example without a data set.
    if (!m_title.empty())
        return m_title;
    if (data::Field* f = field())
        return f->displayLabel();
    return m_fieldName;
}

void GridColumn::setTitle(std::string title) {
    m_title = std::move(title);
    changedItems();
}

void GridColumn::setWidth(int width) {
    m_width = width;
    changedItems();
}

void GridColumn::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    changedItems();
}

void GridColumn::setVisible(bool visible) {
    m_visible = visible;
    changedItems();
}

void GridColumn::setPickList(std::vector<std::string> items) {
    m_pickList = std::move(items);
    changedItems();
}

void GridColumn::addPickItem(std::string item) {
    m_pickList.push_back(std::move(item));
    changedItems();
}

void GridColumn::clearPickList() {
    if (m_pickList.empty())
        return;
    m_pickList.clear();
    changedItems();
}

void GridColumn::changedItems() const {
    m_grid->columnsChanged();
}

// --- Grid -------------------------------------------------------------------------------------------

DBGrid::DBGrid()
    : m_link(std::make_unique<Link>(*this)) {
    for (GridOption option : { GridOption::Editing, GridOption::Titles, GridOption::Indicator,
                               GridOption::ColumnResize, GridOption::ColumnLines, GridOption::RowLines,
                               GridOption::Tabs, GridOption::ConfirmDelete, GridOption::CancelOnExit })
        m_options |= bit(option);
}

DBGrid::~DBGrid() = default;

data::DataSource* DBGrid::dataSource() const {
    return m_link->dataSource();
}

void DBGrid::setDataSource(data::DataSource* source) {
    m_link->setDataSource(source);
    // Run directly, so that default columns and rows follow the new source whether or not the link
    // reports a change itself.
    stateChanged();
}

data::DataSet* DBGrid::dataSet() const {
    return m_link->dataSet();
}

bool DBGrid::hasOption(GridOption option) const {
    return (m_options & bit(option)) != 0;
}

void DBGrid::setOption(GridOption option, bool on) {
    unsigned options = on ? (m_options | bit(option)) : (m_options & ~bit(option));
    if (options == m_options)
        return;
    m_options = options;
    notifyChanged(ControlChange::Options);
}

void DBGrid::setReadOnly(bool readOnly) {
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    notifyChanged(ControlChange::Options);
}

void DBGrid::setBorderStyle(BorderStyle style) {
    m_borderStyle = style;
    notifyChanged(ControlChange::Appearance);
}

GridColumn& DBGrid::addColumn(std::string fieldName) {
    // The first explicit column throws away the automatic ones and stops their rebuilding until
    // clearColumns(). Each column has its own allocation, so the returned reference stays valid
    // while further columns are added.
    if (!m_persistentColumns) {
        m_columns.clear();
        m_persistentColumns = true;
    }
    m_columns.push_back(std::make_unique<GridColumn>(*this));
    m_columns.back()->setFieldName(std::move(fieldName));
    if (m_columns.size() == 1)
        m_selectedIndex = 0;
    return *m_columns.back();
}

void DBGrid::clearColumns() {
    m_columns.clear();
    // Must be cleared before the rebuild, which returns at once for persistent columns.
    m_persistentColumns = false;
    m_selectedIndex = 0;
    rebuildDefaultColumns();
    columnsChanged();
}

GridColumn& DBGrid::column(int index) const {
    if (index < 0 || index >= columnCount())
        throw std::out_of_range("Coluna " + std::to_string(index) + " fora da grade \"" + name() + "\".");
    return *m_columns[static_cast<std::size_t>(index)];
}

int DBGrid::columnOfField(std::string_view fieldName) const {
    for (int i = 0; i < columnCount(); ++i) {
        if (sameName(m_columns[static_cast<std::size_t>(i)]->fieldName(), fieldName))
            return i;
    }
    return -1;
}

void DBGrid::rebuildDefaultColumns() {
    // Automatic columns are destroyed and created anew here, and stateChanged() comes this way. A
    // width or pick list set on one lasts until the next rebuild, and a GridColumn reference goes
    // stale with it. Code that needs lasting columns adds them with addColumn().
    if (m_persistentColumns)
        return;
    m_columns.clear();
    data::DataSet* set = dataSet();
    if (!set)
        return;
    for (int i = 0; i < set->fieldCount(); ++i) {
        data::Field& f = set->field(i);
        if (!f.visible())
            continue;
        m_columns.push_back(std::make_unique<GridColumn>(*this));
        m_columns.back()->setFieldName(f.fieldName());
        if (f.displayWidth() > 0)
            m_columns.back()->setWidth(GridColumn::widthForCharacters(f.displayWidth()));
    }
    // Fewer fields may leave the selection past the end: index 4 with 3 columns left falls back to
    // 0.
    if (m_selectedIndex >= columnCount())
        m_selectedIndex = 0;
}

void DBGrid::columnsChanged() {
    notifyChanged(ControlChange::Items);
}

bool DBGrid::columnShown(int index) const {
    if (index < 0 || index >= columnCount())
        return false;
    return m_columns[static_cast<std::size_t>(index)]->visible();
}

int DBGrid::firstVisibleColumn() const {
    for (int i = 0; i < columnCount(); ++i) {
        if (columnShown(i))
            return i;
    }
    return -1;
}

int DBGrid::lastVisibleColumn() const {
    for (int i = columnCount() - 1; i >= 0; --i) {
        if (columnShown(i))
            return i;
    }
    return -1;
}

data::Field* DBGrid::selectedField() const {
    if (m_selectedIndex < 0 || m_selectedIndex >= columnCount())
        return nullptr;
    return column(m_selectedIndex).field();
}

bool DBGrid::focusField(const data::Field& field) {
    int index = -1;
    for (int i = 0; i < columnCount() && index < 0; ++i)
        if (columnShown(i) && column(i).field() == &field)
            index = i;
    // The column is looked up before the focus moves, so a field the grid does not show leaves the
    // focus where it is.
    if (index < 0 || !canFocus())
        return false;
    setFocus();
    // Exit and enter handlers run inside setFocus() and may send the focus elsewhere; the column
    // is then left alone.
    if (focused())
        selectColumn(index);
    return true;
}

void DBGrid::setSelectedIndex(int index) {
    if (index < 0 || index >= columnCount())
        throw std::out_of_range("Coluna " + std::to_string(index) + " fora da grade \"" + name() + "\".");
    selectColumn(index);
}

void DBGrid::selectColumn(int index) {
    if (index == m_selectedIndex)
        return;
    // The order matters: commitEditor() writes to the field of m_selectedIndex, so it must run
    // before the index changes. If the field raises, the selection stays on the old column with
    // its text. onColExit still sees the old index, onColEnter the new one.
    closePickList();
    commitEditor();
    if (onColExit)
        onColExit(*this);
    m_selectedIndex = index;
    resetEditor();
    notifyChanged(ControlChange::Current);
    if (onColEnter)
        onColEnter(*this);
}

int DBGrid::rowCount() const {
    data::DataSet* set = m_link->active() ? dataSet() : nullptr;
    if (!set)
        return 0;
    // A record being inserted is not in recordCount() yet but takes a row: 10 records show as 11
    // rows during an insert.
    return set->recordCount() + (set->state() == DataSetState::Insert ? 1 : 0);
}

int DBGrid::currentRow() const {
    data::DataSet* set = m_link->active() ? dataSet() : nullptr;
    if (!set || rowCount() == 0)
        return -1;
    // recNo() counts from 1, grid rows from 0.
    return set->recNo() - 1;
}

std::string DBGrid::cellText(int row, int columnIndex) const {
    return std::string(cellTextView(row, columnIndex));
}

std::string_view DBGrid::cellTextView(int row, int columnIndex) const {
    data::DataSet* set = m_link->active() ? dataSet() : nullptr;
    if (!set || row < 0 || row >= rowCount())
        return {};
    data::Field* f = column(columnIndex).field();
    if (!f)
        return {};
    // The cell being edited shows the typed text, which the data set does not know yet. The view
    // then points into m_editorText and lasts until that string changes; cellText() returns a copy
    // instead.
    if (row == currentRow() && columnIndex == m_selectedIndex && m_editorModified)
        return m_editorText;
    return set->displayTextViewAt(row + 1, *f);
}

std::string DBGrid::titleText(int columnIndex) const {
    return column(columnIndex).title();
}

std::string DBGrid::editorText() const {
    if (m_editorModified)
        return m_editorText;
    data::Field* f = selectedField();
    return f && m_link->active() && rowCount() > 0 ? f->text() : std::string();
}

bool DBGrid::wantsDialogKey(int) const {
    data::DataSet* set = m_link->active() ? dataSet() : nullptr;
    // While there is text to commit, a list to close or an edit to cancel, Enter and Escape belong
    // to keyDown() here rather than to the form's default and cancel buttons.
    return m_editorModified || m_pickListOpen || (set && isEditing(set->state()));
}

bool DBGrid::writable() const {
    data::DataSet* set = dataSet();
    // RowSelect rules out editing even with Editing on, since there is no single selected cell to
    // type into.
    return m_link->active() && set && hasOption(GridOption::Editing) && !hasOption(GridOption::RowSelect) &&
           !m_readOnly && !set->readOnly();
}

bool DBGrid::canEditCell(int columnIndex) const {
    if (!writable() || columnIndex < 0 || columnIndex >= columnCount())
        return false;
    const GridColumn& c = column(columnIndex);
    data::Field* f = c.field();
    return !c.readOnly() && f && !f->readOnly() && !f->isCalculated();
}

bool DBGrid::showsPickList() const {
    return canEditCell(m_selectedIndex) && !column(m_selectedIndex).pickList().empty();
}

bool DBGrid::isAppendedRow() const {
    data::DataSet* set = dataSet();
    // With 10 records, an appended row has recNo 11; a row inserted between records has a number
    // up to 10.
    return set && set->state() == DataSetState::Insert && set->recNo() == set->recordCount() + 1;
}

bool DBGrid::isUntouchedInsert() const {
    data::DataSet* set = dataSet();
    // The data set's modified() does not cover text still in the cell editor, so both are tested;
    // otherwise leaving the row would cancel it and lose what was typed.
    return set && set->state() == DataSetState::Insert && !set->modified() && !m_editorModified;
}

void DBGrid::resetEditor() {
    if (!m_editorModified && m_editorText.empty())
        return;
    m_editorModified = false;
    m_editorText.clear();
    notifyChanged(ControlChange::Rows);
}

void DBGrid::commitEditor() {
    if (!m_editorModified)
        return;
    data::Field* f = selectedField();
    // Without a field there is nowhere to write the text, so it is dropped.
    if (!f) {
        resetEditor();
        return;
    }
    // The editor keeps its text when the field refuses it.
    std::string text = m_editorText;
    // The field gets a copy because a callback through Link during this call could clear
    // m_editorText.
    f->setText(text);
    m_editorModified = false;
    m_editorText.clear();
    notifyChanged(ControlChange::Rows);
}

bool DBGrid::beginCellEdit() {
    data::DataSource* source = dataSource();
    // Typing opens a browsed record when the source has autoEdit; in Edit or Insert there is
    // nothing to start. The state is read again at the end, so the caller stores text after an
    // edit has really begun.
    if (source->state() == DataSetState::Browse) {
        if (!source->autoEdit())
            return false;
        source->edit();
    }
    return isEditing(source->state());
}

void DBGrid::stateChanged() {
    data::DataSet* set = dataSet();
    if (!m_link->active() || !set)
        closePickList();
    // Typed text survives a change between Edit and Insert; any other state means the edit is over
    // and the text goes with it.
    if (!m_link->active() || !set || !isEditing(set->state()))
        resetEditor();
    if (!m_persistentColumns)
        rebuildDefaultColumns();
    notifyChanged(ControlChange::Rows);
}

void DBGrid::dataSetChanged(data::Field* field) {
    // A null field stands for a change of the whole set, such as another current record, so the
    // typed text no longer has its cell. A change to one field leaves the editor alone, as another
    // cell may be in the middle of typing.
    if (!field) {
        closePickList();
        resetEditor();
    }
    notifyChanged(ControlChange::Rows);
    if (!field)
        notifyChanged(ControlChange::Current);
}

// --- Moving between rows ----------------------------------------------------------------------------

void DBGrid::nextRow() {
    data::DataSet* set = dataSet();
    // Committed before the move, because the data set's callback in dataSetChanged() would discard
    // the text.
    commitEditor();
    if (isUntouchedInsert()) {
        // An untouched blank row at the end stays, so pressing Down repeatedly does not pile up
        // empty rows. One inserted between records is cancelled instead.
        if (isAppendedRow())
            return;
        set->cancel();
        return;
    }
    // recNo() alone would mislead during an insert: with 10 records and a new row at 10, recNo
    // equals recordCount although a record still follows below.
    const bool lastRow =
        set->state() == DataSetState::Insert ? isAppendedRow() : set->recNo() >= set->recordCount();
    if (!lastRow) {
        set->moveBy(1);
        return;
    }
    // On the last row: leave edit mode, then add a row when writable.
    set->checkBrowseMode();
    if (writable())
        set->append();
}

void DBGrid::priorRow() {
    data::DataSet* set = dataSet();
    commitEditor();
    // Cancelling the blank last row is the whole move up; a moveBy(-1) after it would be a second
    // step.
    if (isUntouchedInsert() && isAppendedRow()) {
        set->cancel();
        return;
    }
    // There is no row above the first record, but Up still ends its edit.
    if (set->state() != DataSetState::Insert && set->recNo() <= 1) {
        set->checkBrowseMode();
        return;
    }
    set->moveBy(-1);
}

int DBGrid::pageRows() const {
    // A row count set through setPageRows() wins; 0 means estimating from the height. At height
    // 200 with titles, (200 - 18) / 18 gives 10 rows. The minimum of 1 keeps PageUp and PageDown
    // moving in a very low grid.
    if (m_pageRows > 0)
        return m_pageRows;
    constexpr int defaultRowHeight = 18;
    const int titles = hasOption(GridOption::Titles) ? defaultRowHeight : 0;
    return std::max(1, (bounds().height - titles) / defaultRowHeight);
}

void DBGrid::setPageRows(int rows) {
    m_pageRows = std::max(0, rows);
}

void DBGrid::movePage(int direction) {
    data::DataSet* set = dataSet();
    commitEditor();
    // The insert or edit is settled before the jump, so moveBy() counts from a browsed record.
    if (isUntouchedInsert())
        set->cancel();
    else
        set->checkBrowseMode();
    set->moveBy(direction * pageRows());
}

void DBGrid::moveColumn(int step) {
    int index = m_selectedIndex;
    // Hidden columns are stepped over. Running off either end leaves the selection unchanged: with
    // columns 0 to 3 and 3 hidden, a step right from 2 reaches 4 and does nothing.
    do {
        index += step;
    } while (index >= 0 && index < columnCount() && !columnShown(index));
    if (index >= 0 && index < columnCount())
        selectColumn(index);
}

void DBGrid::confirmAndDelete() {
    data::DataSet* set = dataSet();
    if (!writable() || set->isEmpty())
        return;
    if (hasOption(GridOption::ConfirmDelete) &&
        messageDlg("Excluir registro?", MessageKind::Confirmation,
                   { MessageButton::Ok, MessageButton::Cancel }) != ModalResult::Ok)
        return;
    // Dropped before the deletion, so that no callback can commit text meant for the row that is
    // going away.
    resetEditor();
    set->deleteRecord();
}

void DBGrid::keyDown(int& key, ShiftState shift) {
    data::DataSet* set = dataSet();
    if (!m_link->active() || !set)
        return;
    const bool ctrl = shift.has(Modifier::Ctrl);
    const bool alt = shift.has(Modifier::Alt);
    // Escape peels off one level per press: first the open list, then the typed text, and at last
    // the data set's edit or insert.
    if (m_pickListOpen && key == Key::Escape) {
        closePickList();
        return;
    }
    switch (key) {
    case Key::Down:
        if (alt)
            dropDownPickList();
        else
            nextRow();
        break;
    case Key::F4:
        if (!alt && !ctrl)
            dropDownPickList();
        break;
    case Key::Up:
        priorRow();
        break;
    case Key::Tab:
        if (shift.has(Modifier::Shift)) {
            if (m_selectedIndex > firstVisibleColumn() || hasOption(GridOption::RowSelect)) {
                moveColumn(-1);
            } else {
                priorRow();
                selectColumn(lastVisibleColumn());
            }
        } else {
            // Tab past the last visible column goes to the first one of the next row. On the last
            // record of a writable grid nextRow() appends, so a user can enter record after record
            // with Tab alone. With RowSelect, Tab goes row by row.
            if (m_selectedIndex < lastVisibleColumn() && !hasOption(GridOption::RowSelect)) {
                moveColumn(1);
            } else {
                nextRow();
                selectColumn(firstVisibleColumn());
            }
        }
        break;
    case Key::PageDown:
        movePage(1);
        break;
    case Key::PageUp:
        movePage(-1);
        break;
    case Key::Left:
        moveColumn(-1);
        break;
    case Key::Right:
        moveColumn(1);
        break;
    case Key::Home:
        if (ctrl) {
            commitEditor();
            set->first();
        } else {
            selectColumn(firstVisibleColumn());
        }
        break;
    case Key::End:
        if (ctrl) {
            commitEditor();
            set->last();
        } else {
            selectColumn(lastVisibleColumn());
        }
        break;
    case Key::Insert:
        if (!ctrl && !shift.has(Modifier::Shift) && writable()) {
            commitEditor();
            set->insert();
        }
        break;
    case Key::Delete:
        if (ctrl)
            confirmAndDelete();
        break;
    case Key::Escape:
        if (m_editorModified)
            resetEditor();
        else if (isEditing(set->state()))
            set->cancel();
        break;
    case Key::Return:
        // Writes the cell's text to its field; the record itself stays in edit.
        commitEditor();
        break;
    default:
        break;
    }
}

void DBGrid::keyPress(char32_t& ch) {
    // Enter, Escape and Tab have done their work in keyDown() and must not end up as text.
    if (ch == U'\r' || ch == 0x1B || ch == U'\t')
        return;
    if (rowCount() == 0 && !writable())
        return;
    if (!canEditCell(m_selectedIndex))
        return;
    if (ch == U'\b') {
        // Backspace edits the existing text, unlike a first typed character, which replaces it: on
        // an untouched cell "abc" it leaves "ab". The field's text is read before the edit starts.
        std::string text = editorText();
        if (!beginCellEdit())
            return;
        auto chars = toUtf32(m_editorModified ? m_editorText : text);
        if (!chars.empty())
            chars.pop_back();
        m_editorText = toUtf8(chars);
        m_editorModified = true;
        notifyChanged(ControlChange::Rows);
        return;
    }
    if (ch < 0x20 || ch == 0x7F)
        return;
    // Remembered before m_editorModified is set. The size limit below skips the first keystroke,
    // since that one replaces the old text: in a field of size 5 holding "abcde", typing "x" gives
    // "x", while a sixth character typed in a row is ignored.
    bool first = !m_editorModified;
    // A text field takes no more characters than its size: typing stops there.
    if (data::Field* f = selectedField(); !first && f && data::isTextType(f->dataType()) &&
                                          static_cast<int>(toUtf32(m_editorText).size()) >= f->size())
        return;
    if (!beginCellEdit())
        return;
    // The first keystroke replaces the cell's text, as the editor opens with it selected.
    m_editorText = first ? toUtf8(ch) : m_editorText + toUtf8(ch);
    m_editorModified = true;
    notifyChanged(ControlChange::Rows);
}

void DBGrid::doExit() {
    closePickList();
    data::DataSet* set = dataSet();
    if (m_link->active() && set) {
        // A blank new row is cancelled on leaving; otherwise the typed text is committed. If the
        // field refuses it, the exception passes before Control::doExit(), so onExit does not run
        // and the focus stays.
        if (hasOption(GridOption::CancelOnExit) && isUntouchedInsert())
            set->cancel();
        else
            commitEditor();
    }
    Control::doExit();
}

// --- User actions -----------------------------------------------------------------------------------

void DBGrid::selectCellByUser(int row, int columnIndex) {
    data::DataSet* set = dataSet();
    if (columnIndex < 0 || columnIndex >= columnCount() || !columnShown(columnIndex))
        throw std::out_of_range("Coluna " + std::to_string(columnIndex) + " fora da grade \"" + name() +
                                "\".");
    if (m_link->active() && set && row != currentRow()) {
        if (row < 0 || row >= rowCount())
            throw std::out_of_range("Linha " + std::to_string(row + 1) + " fora da grade \"" + name() +
                                    "\".");
        commitEditor();
        int target = row + 1;
        if (set->state() == DataSetState::Insert) {
            // Leaving the new row first: when it goes away, the rows below it move up.
            const int insertedAt = set->recNo();
            const int rowsBefore = set->recordCount();
            set->checkBrowseMode();
            // An unchanged count means the inserted row was given up. With 10 records, a new row
            // at 4 and a click on row index 6, the target is 7; once the new row is gone that
            // record is number 6. If the row was kept, the count is 11 and the target stands.
            if (set->recordCount() == rowsBefore && target > insertedAt)
                --target;
        }
        // The distance is taken from recNo() after the edit is settled, as settling may have moved
        // the current record.
        set->moveBy(target - set->recNo());
    }
    if (columnIndex != m_selectedIndex && !hasOption(GridOption::RowSelect))
        selectColumn(columnIndex);
}

void DBGrid::dropDownPickList() {
    // Opens for an editable cell whose column has a pick list, and needs a row to write to.
    if (m_pickListOpen || rowCount() == 0 || !showsPickList())
        return;
    m_pickListOpen = true;
    notifyChanged(ControlChange::Current);
}

void DBGrid::closePickList() {
    if (!m_pickListOpen)
        return;
    m_pickListOpen = false;
    notifyChanged(ControlChange::Current);
}

void DBGrid::choosePickItemByUser(const std::string& item) {
    // Closed before the checks, so the list goes away even when the choice is refused or not in
    // the list.
    closePickList();
    if (!showsPickList())
        return;
    const auto& items = column(m_selectedIndex).pickList();
    if (std::find(items.begin(), items.end(), item) == items.end())
        return;
    if (!beginCellEdit())
        return;
    // The choice replaces any typed text and takes the same path as typing, but is committed at
    // once. If the field refuses it, it stays in the editor.
    m_editorText = item;
    m_editorModified = true;
    commitEditor();
}

} // namespace pqv::ui
