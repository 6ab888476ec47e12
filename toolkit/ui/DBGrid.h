#pragma once

#include "toolkit/ui/BorderStyle.h"
#include "toolkit/ui/Control.h"
#include "toolkit/ui/GridColumn.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::data {
class DataSet;
class DataSource;
class Field;
} // namespace pqv::data

namespace pqv::ui {

enum class GridOption {
    Editing,             // cells can be edited, rows inserted and deleted through the grid
    AlwaysShowEditor,    // the cell editor stays open
    Titles,              // column titles are shown
    Indicator,           // the row indicator column is shown
    ColumnResize,        // the user may resize columns
    ColumnLines,         // lines between columns
    RowLines,            // lines between rows
    Tabs,                // Tab moves between cells instead of leaving the grid
    RowSelect,           // the whole row is selected; no cell editor
    AlwaysShowSelection, // the selection stays visible while the grid is not focused
    ConfirmDelete,       // Ctrl+Delete asks before deleting
    CancelOnExit,        // leaving the grid cancels an untouched new row
};

// A data-aware grid over a data source. It shows the data set's rows (rowCount(), cellText() read any
// row without moving the cursor, so a view asks only for what it draws), the current row and the
// selected column, and edits the current cell.
//
// Typed text stays in the cell editor until it is committed into the field (Field::setText): on a
// column or row change, Enter, leaving the grid, or any post of the data set. A text field's cell takes
// at most the field's size in characters. The first modifying
// keystroke, or a pick-list choice, puts the data set into edit through the data source. Choosing a
// pick-list entry writes it into the field at once.
//
// Its own keys (after onKeyDown and unless discarded there), with Editing on and everything writable:
// Down moves to the next row and, on the last row, appends a row (an untouched appended row stays; an
// untouched inserted row elsewhere is cancelled); Up moves back (an untouched appended row is cancelled);
// Tab and Shift+Tab move between the visible columns and wrap to the next or previous row through the
// same logic; Left, Right, Home, End move between columns; Insert inserts a row before the current one;
// Ctrl+Delete deletes the current row, after an OK/Cancel question with ConfirmDelete; Escape first
// reverts the cell's uncommitted text, then cancels the row; Enter commits the cell; PageDown and PageUp
// move a page of rows (pageRows()) without appending; Ctrl+Home and
// Ctrl+End go to the first and last rows. Alt+Down (and F4) opens the current cell's pick list and
// never moves; Escape closes an open list, as choosing an entry, a row or column change and leaving
// the grid do. Read-only, without Editing or with RowSelect, the keys only
// move. Leaving the grid writes the pending cell text into the field without posting, or with
// CancelOnExit cancels an untouched new row.
class DBGrid : public Control {
public:
    DBGrid();
    ~DBGrid() override;

    bool acceptsFocus() const override { return true; }
    // Tab moves between cells with the Tabs option; a grid that selects whole rows has no cells to move
    // between, and Tab leaves it.
    bool wantsTab() const override {
        return hasOption(GridOption::Tabs) && !hasOption(GridOption::RowSelect);
    }
    // Enter and Escape stay here while a row or a cell is being edited (to commit, revert or cancel).
    bool wantsDialogKey(int key) const override;

    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);
    data::DataSet* dataSet() const;

    bool hasOption(GridOption option) const;
    void setOption(GridOption option, bool on);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);

    // Columns: those added here (persistent columns), else one per visible field of the data set.
    GridColumn& addColumn(std::string fieldName);
    void clearColumns();
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    GridColumn& column(int index) const;
    // Index of the column bound to the field (ASCII letters ignoring case), -1 when none.
    int columnOfField(std::string_view fieldName) const;

    // The selected column; assigning it commits the cell, runs onColExit, moves, runs onColEnter.
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    data::Field* selectedField() const;
    // Focuses the grid on the shown column of the field (Field::focusControl); false without one.
    bool focusField(const data::Field& field);

    // The rows as a view shows them: the data set's rows plus a row being inserted.
    int rowCount() const;
    // The current row (0-based), -1 without data.
    int currentRow() const;
    // The text of a cell: the field's display text in that row; for the current cell while it is being
    // edited, the editor's text. Empty for a column without field.
    std::string cellText(int row, int column) const;
    // The same text read in place, for a view that draws it at once: valid until the data set or the
    // editor's text changes, or this column's field is read again (data::Field::asStringView).
    std::string_view cellTextView(int row, int column) const;
    std::string titleText(int column) const;
    // How many rows a page holds (PageUp, PageDown): what the view says fits, else what the bounds hold
    // at the default row height.
    int pageRows() const;
    void setPageRows(int rows);

    // The cell editor: whether it holds text not yet written into the field, and that text.
    bool editorModified() const { return m_editorModified; }
    std::string editorText() const;
    // Whether the current cell can be edited (options, read-only flags, data set, field).
    bool canEditCell(int column) const;
    // Whether the current cell offers its column's pick list (editable with entries).
    bool showsPickList() const;
    // Whether that pick list is dropped down (a view shows it open; observers hear Current).
    bool pickListOpen() const { return m_pickListOpen; }

    // Writes the editor's text into the field (the data set must be editing); raises on refusal.
    void commitEditor();

    std::function<void(Control& sender)> onColEnter;
    std::function<void(Control& sender)> onColExit;

protected:
    void doExit() override;
    void keyDown(int& key, ShiftState shift) override;
    void keyPress(char32_t& ch) override;

private:
    class Link;
    friend class GridColumn;
    friend class UserInput;

    // User actions (UserInput).
    void selectCellByUser(int row, int column);
    void choosePickItemByUser(const std::string& item);
    void dropDownPickList();
    void closePickList();

    bool writable() const;
    bool isAppendedRow() const;
    bool isUntouchedInsert() const;
    bool beginCellEdit();
    void nextRow();
    void priorRow();
    void movePage(int direction);
    void moveColumn(int step);
    void selectColumn(int index);
    int firstVisibleColumn() const;
    int lastVisibleColumn() const;
    bool columnShown(int index) const;
    void confirmAndDelete();
    void resetEditor();
    void rebuildDefaultColumns();
    void dataSetChanged(data::Field* field);
    void stateChanged();
    void columnsChanged();

    std::unique_ptr<Link> m_link;
    std::vector<std::unique_ptr<GridColumn>> m_columns;
    bool m_persistentColumns = false;
    unsigned m_options = 0;
    int m_pageRows = 0;
    bool m_readOnly = false;
    BorderStyle m_borderStyle = BorderStyle::Single;
    int m_selectedIndex = 0;
    std::string m_editorText;
    bool m_editorModified = false;
    bool m_pickListOpen = false;
};

} // namespace pqv::ui
