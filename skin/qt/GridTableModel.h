#pragma once

#include <QAbstractTableModel>

#include <vector>

namespace pqv::ui {
class DBGrid;
}

namespace pqv::skin {

// The rows of a data-aware grid for a QTableView. It keeps no copy of the data: each cell the view asks
// for is read from the grid (DBGrid::cellText reads that row of the data set without moving its cursor),
// and a view asks only for the cells it draws, so a data set of 100,000 rows costs no more than one of
// ten. Columns are the grid's visible columns.
class GridTableModel : public QAbstractTableModel {
public:
    explicit GridTableModel(ui::DBGrid& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid's column index of a view column, and back (-1 when not shown).
    int gridColumn(int viewColumn) const;
    int viewColumn(int gridColumn) const;

    // The grid's rows changed: their number (the view is reset) or their contents (the view redraws).
    void rowsChanged();
    // The grid's columns changed; returns true when the set of shown columns is another one.
    bool columnsChanged();
    // The current row moved (the row indicator follows it).
    void currentChanged();

    // The grid is going away: the model shows nothing from now on and reads nothing of it.
    void release();
    bool released() const { return m_grid == nullptr; }

    // How many cells were read since the last reset (what the view asked for).
    long long cellReads() const { return m_cellReads; }
    void resetCellReads() { m_cellReads = 0; }

private:
    std::vector<int> shownColumns() const;

    ui::DBGrid* m_grid;
    std::vector<int> m_columns; // grid column of each view column
    int m_rows = 0;
    int m_indicatorRow = -1;
    mutable long long m_cellReads = 0;
};

} // namespace pqv::skin
