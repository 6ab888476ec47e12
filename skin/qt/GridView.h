#pragma once

#include "skin/qt/ControlView.h"

#include <memory>

class QListWidget;
class QTableView;

namespace pqv::ui {
class DBGrid;
}

namespace pqv::skin {

class GridTableModel;

// A data-aware grid: a QTableView over a GridTableModel, with the grid's current row and column, its
// options (titles, indicator, lines, row selection, column resizing) and its cell editor drawn in the
// current cell. A click on a cell is UserInput::selectCell; keys go to the grid's own key handling. A
// cell whose column has a pick list shows a drop-down button; the button (or Alt+Down, F4, which the
// grid itself handles) opens the list, which is shown while the grid keeps it open, and choosing an
// entry is UserInput::choosePickItem.
class GridView : public ControlView {
public:
    GridView(FormView& form, ui::DBGrid& grid);
    ~GridView() override;

    ui::DBGrid& grid() const { return m_grid; }
    QTableView* table() const { return m_table; }
    GridTableModel& model() const { return *m_model; }
    QWidget* focusWidget() const override;
    bool mousePressed(QWidget* receiver, QMouseEvent& event) override;

    // Whether the current cell is drawn as an open editor, and its drop-down button.
    bool showsEditor() const;
    QRect pickButtonRect() const;
    // The pick list, open or not (null before it is first opened).
    QListWidget* pickList() const { return m_pickList; }

protected:
    void syncOptions() override;
    void syncItems() override;
    void syncRows() override;
    void syncCurrent() override;
    void syncAppearance() override;
    void released() override;

private:
    void syncPickList();
    void showPickList();
    void applyColumnWidths();
    void choosePick(const QString& text);

    ui::DBGrid& m_grid;
    QTableView* m_table;
    std::unique_ptr<GridTableModel> m_model;
    QListWidget* m_pickList = nullptr;
};

} // namespace pqv::skin
