/*
 * Feeds a table view from a live grid: view columns are translated through m_columns to grid
 * columns, and cell text, titles and the row indicator are read from m_grid on request. Just the
 * column list, row count and indicator row are remembered, as the state last announced to the
 * view; rowsChanged(), columnsChanged() and currentChanged() compare them with the grid and signal
 * the difference. After release() m_grid is null, and the model answers empty and ignores further
 * changes.
 */
#include "skin/qt/GridTableModel.h"

#include "skin/qt/Texts.h"

#include "toolkit/data/DataSet.h"
#include "toolkit/data/Field.h"
#include "toolkit/ui/DBGrid.h"

#include <algorithm>

namespace pqv::skin {

// m_grid must stay declared before m_columns: members are initialised in declaration order, and
// shownColumns() reads m_grid.
GridTableModel::GridTableModel(ui::DBGrid& grid)
    : m_grid(&grid)
    , m_columns(shownColumns())
    , m_rows(grid.rowCount())
    , m_indicatorRow(grid.currentRow()) {}

// With grid columns 0 to 3 and column 1 hidden the result is {0, 2, 3}, so gridColumn(1) is 2 and
// viewColumn(1) is -1.
std::vector<int> GridTableModel::shownColumns() const {
    std::vector<int> result;
    if (!m_grid)
        return result;
    for (int i = 0; i < m_grid->columnCount(); ++i) {
        if (m_grid->column(i).visible())
            result.push_back(i);
    }
    return result;
}

int GridTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

int GridTableModel::gridColumn(int viewColumn) const {
    if (viewColumn < 0 || viewColumn >= static_cast<int>(m_columns.size()))
        return -1;
    return m_columns[static_cast<std::size_t>(viewColumn)];
}

int GridTableModel::viewColumn(int gridColumn) const {
    auto it = std::find(m_columns.begin(), m_columns.end(), gridColumn);
    return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (!m_grid || !index.isValid() || index.row() >= m_rows)
        return {};
    const int column = gridColumn(index.column());
    // m_columns may still list a column the grid has dropped until columnsChanged() runs, hence
    // the check against the live count.
    if (column < 0 || column >= m_grid->columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        ++m_cellReads;
        return toQString(m_grid->cellTextView(index.row(), column));
    case Qt::TextAlignmentRole: {
        data::Field* field = m_grid->column(column).field();
        const bool number = field && (field->dataType() == data::FieldType::Integer ||
                                      field->dataType() == data::FieldType::Float);
        return QVariant::fromValue(
            Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_grid)
        return {};
    if (orientation == Qt::Horizontal) {
        const int column = gridColumn(section);
        return column < 0 || column >= m_grid->columnCount() ? QVariant()
                                                             : QVariant(toQString(m_grid->titleText(column)));
    }
    // Rows other than the current one get an empty text, so no row numbers appear.
    if (section != m_grid->currentRow())
        return QString();
    data::DataSet* set = m_grid->dataSet();
    if (set && set->state() == data::DataSetState::Insert)
        return QStringLiteral("*");
    if (set && set->state() == data::DataSetState::Edit)
        return QStringLiteral("I");
    return QStringLiteral("\u25B6");
}

void GridTableModel::release() {
    if (!m_grid)
        return;
    // The fields change between the two reset calls, so the view drops its old indexes before it
    // asks again.
    beginResetModel();
    m_grid = nullptr;
    m_columns.clear();
    m_rows = 0;
    m_indicatorRow = -1;
    endResetModel();
}

void GridTableModel::rowsChanged() {
    if (!m_grid)
        return;
    const int rows = m_grid->rowCount();
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        m_indicatorRow = m_grid->currentRow();
        endResetModel();
        return;
    }
    // The range needs a first and a last cell, so nothing is announced for a grid without rows or
    // shown columns.
    if (m_rows > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rows - 1, static_cast<int>(m_columns.size()) - 1),
                         { Qt::DisplayRole });
    currentChanged();
}

bool GridTableModel::columnsChanged() {
    if (!m_grid)
        return false;
    std::vector<int> columns = shownColumns();
    if (columns != m_columns) {
        beginResetModel();
        m_columns = std::move(columns);
        m_rows = m_grid->rowCount();
        m_indicatorRow = m_grid->currentRow();
        endResetModel();
        return true;
    }
    // The same columns can still have new titles.
    if (!m_columns.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_columns.size()) - 1);
    return false;
}

void GridTableModel::currentChanged() {
    if (!m_grid)
        return;
    const int row = m_grid->currentRow();
    // The old row is redrawn too: a move from 3 to 5 clears the mark at 3 and draws it at 5. An
    // unmoved row is announced as well, as its mark follows the data set's state.
    const int old = m_indicatorRow;
    m_indicatorRow = row;
    if (old >= 0 && old < m_rows)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < m_rows)
        emit headerDataChanged(Qt::Vertical, row, row);
}

} // namespace pqv::skin
