/*
 * Keeps a QTableView in step with a grid and turns the user's actions into calls on it. The sync
 * methods carry state from the grid to the table: columns and rows go into the model first, then
 * syncCurrent() moves the selection and opens or closes the pick list. Clicks, choices and popup
 * closings go the other way through input(), and dragged column widths through the application's
 * dispatch. GridDelegate paints the open cell editor from the grid's editor text, so a change of
 * that text shows after a viewport repaint.
 */
#include "skin/qt/GridView.h"

#include "skin/qt/EventHook.h"
#include "skin/qt/FormView.h"
#include "skin/qt/GridTableModel.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/data/DataSet.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/UserInput.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace pqv::skin {

namespace {

constexpr int pickButtonWidth = 17;

// Draws the current cell as the grid's open cell editor: the editor's text on the edit background with a
// caret, and the drop-down button of a pick list.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(GridView& view, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_view(view) {}

    // The view column is mapped to a grid column before it is compared, since hidden columns shift
    // the numbers. Without an open editor the cell is painted as usual, with the drop-down button
    // added to the current one while the table has the focus.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!m_view.attached())
            return QStyledItemDelegate::paint(painter, option, index);
        const ui::DBGrid& grid = m_view.grid();
        const bool current = index.row() == grid.currentRow() &&
                             m_view.model().gridColumn(index.column()) == grid.selectedIndex();
        if (!current || !m_view.showsEditor()) {
            QStyledItemDelegate::paint(painter, option, index);
            if (current && grid.showsPickList() && m_view.table()->hasFocus())
                paintButton(painter, option);
            return;
        }
        painter->save();
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, palette.color(QPalette::Base));
        painter->setPen(palette.color(QPalette::Highlight));
        // The outline of drawRect() reaches one pixel past the width and height, so the rectangle
        // is shrunk to stay inside the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        QRect textRect = option.rect.adjusted(3, 0, -3, 0);
        // In a cell from x 0 to 99 the text area runs from 3 to 96, cut to 79 when the button
        // takes 83 to 99.
        if (grid.showsPickList())
            textRect.setRight(textRect.right() - pickButtonWidth);
        const QString text = toQString(grid.editorText());
        painter->setPen(palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        if (m_view.table()->hasFocus()) {
            const int x = textRect.left() + option.fontMetrics.horizontalAdvance(text) + 1;
            painter->drawLine(x, option.rect.top() + 3, x, option.rect.bottom() - 3);
        }
        painter->restore();
        if (grid.showsPickList())
            paintButton(painter, option);
    }

private:
    void paintButton(QPainter* painter, const QStyleOptionViewItem& option) const {
        QStyleOptionButton button;
        button.rect = QRect(option.rect.right() - pickButtonWidth + 1, option.rect.top(), pickButtonWidth,
                            option.rect.height());
        button.palette = option.palette;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QStyle* style = m_view.table()->style();
        style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, m_view.table());
        QStyleOption arrow = button;
        arrow.rect = button.rect.adjusted(4, 4, -4, -4);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, m_view.table());
    }

    GridView& m_view;
};

} // namespace

GridView::GridView(FormView& form, ui::DBGrid& grid)
    : ControlView(form, grid)
    , m_grid(grid)
    , m_table(new QTableView)
    , m_model(std::make_unique<GridTableModel>(grid)) {
    // Neither setModel() nor setItemDelegate() takes ownership: m_model belongs to this view, and
    // the delegate is freed through its parent, the table.
    m_table->setModel(m_model.get());
    m_table->setItemDelegate(new GridDelegate(*this, m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->setContextMenuPolicy(Qt::NoContextMenu);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setSectionsClickable(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QHeaderView* rows = m_table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(8);
    rows->setDefaultSectionSize(m_table->fontMetrics().height() + 5);
    rows->setFixedWidth(14);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setSectionsClickable(false);
    setWidget(m_table);

    QObject::connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_table,
                     [this](int section, int, int size) {
                         // setColumnWidth() in applyColumnWidths() raises this signal too; such
                         // echoes are stopped by syncing() or by the equal width below.
                         if (syncing() || !attached())
                             return;
                         const int column = m_model->gridColumn(section);
                         if (column < 0 || m_grid.column(column).width() == size)
                             return;
                         ui::DBGrid* target = &m_grid;
                         // The callable carries the grid, column and size rather than this view,
                         // and checks the column again in case the grid has fewer of them when it
                         // runs.
                         formView().skin().application().dispatch([target, column, size] {
                             if (column < target->columnCount())
                                 target->column(column).setWidth(size);
                         });
                     });
    // PageUp and PageDown move as many rows as the grid shows.
    new EventHook(m_table->viewport(), [this](QEvent& event) {
        // Integer division counts whole rows: a viewport of 200 pixels with rows of 21 gives 9.
        if (event.type() == QEvent::Resize && attached())
            m_grid.setPageRows(m_table->viewport()->height() /
                               m_table->verticalHeader()->defaultSectionSize());
        return false;
    });
    // The open editor and the drop-down button show only while the grid has the focus.
    new EventHook(m_table, [this](QEvent& event) {
        if (event.type() == QEvent::FocusIn || event.type() == QEvent::FocusOut)
            m_table->viewport()->update();
        return false;
    });
}

// The table does not own the model and may outlive this view, so it is detached before m_model is
// destroyed; widgetAlive() covers a table that is gone already.
GridView::~GridView() {
    if (widgetAlive())
        m_table->setModel(nullptr);
}

void GridView::released() {
    if (m_pickList)
        m_pickList->hide();
    if (widgetAlive())
        m_model->release();
}

QWidget* GridView::focusWidget() const {
    return m_table;
}

// Row selection, no current row or a cell that cannot be edited rule the editor out, even with
// AlwaysShowEditor. Past those tests that option shows it without the focus; otherwise the table
// needs the focus and either changed editor text or a data set in Edit or Insert state.
bool GridView::showsEditor() const {
    if (m_grid.hasOption(ui::GridOption::RowSelect) || m_grid.currentRow() < 0)
        return false;
    if (!m_grid.canEditCell(m_grid.selectedIndex()))
        return false;
    if (m_grid.hasOption(ui::GridOption::AlwaysShowEditor))
        return true;
    if (!m_table->hasFocus())
        return false;
    const data::DataSet* set = m_grid.dataSet();
    return m_grid.editorModified() ||
           (set && (set->state() == data::DataSetState::Edit || set->state() == data::DataSetState::Insert));
}

// Repeats the arithmetic of paintButton() in viewport coordinates; the two must change together or
// clicks miss the drawn button. With no current row or a hidden column the rectangle is empty and
// contains no point.
QRect GridView::pickButtonRect() const {
    const int column = m_model->viewColumn(m_grid.selectedIndex());
    if (m_grid.currentRow() < 0 || column < 0)
        return {};
    const QRect cell = m_table->visualRect(m_model->index(m_grid.currentRow(), column));
    return QRect(cell.right() - pickButtonWidth + 1, cell.top(), pickButtonWidth, cell.height());
}

bool GridView::mousePressed(QWidget* receiver, QMouseEvent& event) {
    if (receiver != m_table->viewport())
        return false; // headers and scroll bars only change what is on screen
    if (event.button() != Qt::LeftButton)
        return true;
    const QPoint position = event.position().toPoint();
    // Tested before the cell, for the button lies inside the current one and a click there would
    // otherwise just select it again.
    if (m_grid.showsPickList() && pickButtonRect().contains(position)) {
        input().dropDownPickList(m_grid);
        return true;
    }
    // Outside the cells indexAt() is invalid with column -1, which gridColumn() answers with -1;
    // such a click just takes the focus.
    const QModelIndex index = m_table->indexAt(position);
    const int column = m_model->gridColumn(index.column());
    if (!index.isValid() || column < 0) {
        takeFocus();
        return true;
    }
    input().selectCell(m_grid, index.row(), column);
    // Qt sends a double click in place of the second press, so the cell is selected here as well;
    // attached() is asked again in case that call released the view.
    if (event.type() == QEvent::MouseButtonDblClick && attached())
        input().doubleClick(m_grid);
    return true;
}

// The list is open while the grid says so: the grid opens it (Alt+Down, F4, the drop-down button) and
// closes it (a choice, Escape, a move); a popup that Qt closes tells the grid.
void GridView::syncPickList() {
    // The popup's own visibility is the state compared, so repeated calls change nothing. When it
    // is hidden here the grid already reports the list closed, and the Hide hook has nothing to
    // tell it.
    const bool shown = m_pickList && m_pickList->isVisible();
    if (m_grid.pickListOpen() && !shown)
        showPickList();
    else if (!m_grid.pickListOpen() && shown)
        m_pickList->hide();
}

void GridView::showPickList() {
    const int gridColumn = m_grid.selectedIndex();
    const int column = m_model->viewColumn(gridColumn);
    if (column < 0 || m_grid.currentRow() < 0)
        return;
    if (!m_pickList) {
        m_pickList = new QListWidget(m_table);
        m_pickList->setWindowFlags(Qt::Popup);
        m_pickList->setObjectName(QStringLiteral("pickList"));
        m_pickList->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(m_pickList, &QListWidget::itemClicked, m_pickList,
                         [this](QListWidgetItem* item) { choosePick(item->text()); });
        new EventHook(m_pickList, [this](QEvent& event) {
            if (event.type() == QEvent::Hide) {
                // A click outside makes Qt hide the popup while the grid still holds the list
                // open; this tells the grid. Escape takes the same path by hiding the popup.
                if (attached() && m_grid.pickListOpen())
                    input().closePickList(m_grid);
                return false;
            }
            if (event.type() != QEvent::KeyPress)
                return false;
            auto& key = static_cast<QKeyEvent&>(event);
            if (key.key() == Qt::Key_Escape) {
                m_pickList->hide();
                return true;
            }
            if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
                if (QListWidgetItem* item = m_pickList->currentItem())
                    choosePick(item->text());
                return true;
            }
            return false;
        });
    }
    m_pickList->clear();
    const QString current = toQString(m_grid.editorText()).trimmed();
    for (const std::string& entry : m_grid.column(gridColumn).pickList()) {
        auto* item = new QListWidgetItem(toQString(entry), m_pickList);
        // Spaces at the ends do not count: the editor text "A " marks the entry "A". Of several
        // equal entries the last is marked.
        if (item->text().trimmed() == current)
            m_pickList->setCurrentItem(item);
    }
    const QRect cell = m_table->visualRect(m_model->index(m_grid.currentRow(), column));
    // Twelve entries of 18 pixels with a frame of 1 give 8 * 18 + 2 = 146, and the rest is reached
    // by scrolling. For an empty list sizeHintForRow(0) is -1 and the font's height stands in.
    const int rows = std::min(8, m_pickList->count());
    const int rowHeight = std::max(m_pickList->sizeHintForRow(0), m_table->fontMetrics().height() + 2);
    m_pickList->resize(std::max(cell.width(), 80), rows * rowHeight + 2 * m_pickList->frameWidth());
    m_pickList->move(m_table->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1)));
    m_pickList->show();
    m_pickList->setFocus(Qt::PopupFocusReason);
}

void GridView::choosePick(const QString& text) {
    // Hiding runs the Hide hook first, so a grid that still holds the list open is told to close
    // it before it gets the choice.
    m_pickList->hide();
    input().choosePickItem(m_grid, toUtf8(text));
}

void GridView::applyColumnWidths() {
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const int column = m_model->gridColumn(i);
        const int width = m_grid.column(column).width();
        if (m_table->columnWidth(i) != width)
            m_table->setColumnWidth(i, width);
    }
}

void GridView::syncOptions() {
    m_table->horizontalHeader()->setVisible(m_grid.hasOption(ui::GridOption::Titles));
    m_table->verticalHeader()->setVisible(m_grid.hasOption(ui::GridOption::Indicator));
    m_table->setShowGrid(m_grid.hasOption(ui::GridOption::ColumnLines) ||
                         m_grid.hasOption(ui::GridOption::RowLines));
    m_table->setSelectionBehavior(m_grid.hasOption(ui::GridOption::RowSelect)
                                      ? QAbstractItemView::SelectRows
                                      : QAbstractItemView::SelectItems);
    m_table->horizontalHeader()->setSectionResizeMode(
        m_grid.hasOption(ui::GridOption::ColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    QPalette palette = m_table->palette();
    // While the window is inactive Qt paints the selection in the Inactive colours; copying the
    // active ones keeps it prominent. The else branch fetches the style's own colours because an
    // earlier copy stays in the table's palette.
    if (m_grid.hasOption(ui::GridOption::AlwaysShowSelection)) {
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        const QPalette standard = m_table->style()->standardPalette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         standard.color(QPalette::Inactive, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         standard.color(QPalette::Inactive, QPalette::HighlightedText));
    }
    m_table->setPalette(palette);
    syncCurrent();
}

void GridView::syncAppearance() {
    ControlView::syncAppearance();
    m_table->setFrameShape(m_grid.borderStyle() == ui::BorderStyle::Single ? QFrame::StyledPanel
                                                                           : QFrame::NoFrame);
}

void GridView::syncItems() {
    // Columns come first, because the widths and the current cell are both mapped through the new
    // list. A model reset also drops the table's selection, which syncCurrent() restores.
    m_model->columnsChanged();
    applyColumnWidths();
    syncCurrent();
}

void GridView::syncRows() {
    m_model->rowsChanged();
    syncCurrent();
    // syncCurrent() returns before its own repaint when there is no current cell, so one is asked
    // for here.
    m_table->viewport()->update();
}

void GridView::syncCurrent() {
    syncPickList();
    QItemSelectionModel* selection = m_table->selectionModel();
    const int row = m_grid.currentRow();
    int column = m_model->viewColumn(m_grid.selectedIndex());
    // With the selected column hidden, row selection can still mark the row, and view column 0
    // stands in.
    if (column < 0 && m_model->columnCount() > 0 && m_grid.hasOption(ui::GridOption::RowSelect))
        column = 0;
    if (row < 0 || column < 0 || row >= m_model->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, column);
    const bool rowSelect = m_grid.hasOption(ui::GridOption::RowSelect);
    const bool selected = rowSelect ? selection->isRowSelected(row, {}) : selection->isSelected(index);
    // A cell that is already current and selected is not set again, so a mere refresh does not
    // scroll back a view the user has scrolled away.
    if (m_table->currentIndex() != index || !selected) {
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (rowSelect)
            flags |= QItemSelectionModel::Rows;
        selection->setCurrentIndex(index, flags);
        m_table->scrollTo(index);
    }
    // Runs even without a move: the indicator's mark and the painted editor depend on state that
    // changes within a row.
    m_model->currentChanged();
    m_table->viewport()->update();
}

} // namespace pqv::skin
