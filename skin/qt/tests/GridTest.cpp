// The data-aware grid on a QTableView: cells read from the data set on demand, clicks and keys through
// the model, and the pick-list drop-down.
#include "DemoForm.h"
#include "SkinFixture.h"

#include "skin/qt/GridTableModel.h"
#include "skin/qt/GridView.h"

#include "toolkit/ui/Key.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTableView>

namespace pqv::skin::test {

namespace {

// Works on the second page of the form, where the grid is. Rows and columns in the table count
// from 0, while the data set's recNo counts from 1, so table row 2 is record 3.
class GridTest : public SkinFixture {
protected:
    DemoForm& form = shownForm<DemoForm>("frmDemo");
    // Both pointers are filled by SetUp and borrowed from the skin, so the fixture must not delete
    // them.
    GridView* view = nullptr;
    QTableView* table = nullptr;

    // Brings the grid's page to the front before looking up its view, so that cells have a place
    // on screen to click. If the assertion fails, GoogleTest skips the test body, which therefore
    // can use `view` and `table` unchecked.
    void SetUp() override {
        app.dispatch([&] { form.pgcPadrao.setActivePage(&form.tshPesquisa); });
        settle();
        view = dynamic_cast<GridView*>(skin.viewOf(form.dbgPesquisa));
        ASSERT_NE(view, nullptr);
        table = view->table();
    }
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // table. The cell must be scrolled into view, or there is no rectangle to hit.
    void clickCell(int row, int column) {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    }
};

TEST_F(GridTest, ShowsTheColumnsAndRowsOfTheGrid) {
    ASSERT_EQ(table->model()->rowCount(), 3);
    ASSERT_EQ(table->model()->columnCount(), 2);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Indicador"));
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Resposta"));
    EXPECT_EQ(table->model()->index(2, 0).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(table->model()->index(2, 1).data().toString(), QStringLiteral("Regular"));
    EXPECT_EQ(table->columnWidth(1), 160);
    // The form rewound its data set to the first record, and the table has to show that as its
    // current row.
    EXPECT_EQ(table->currentIndex().row(), 0);
}

// Follows one click through the record, the selected column, the focus in the model and the
// table's own current cell and focus, which must all agree.
TEST_F(GridTest, ClickOnACellMovesTheDataSetThroughTheModel) {
    clickCell(2, 1);
    EXPECT_EQ(form.cdsResposta.recNo(), 3);
    EXPECT_EQ(form.dbgPesquisa.selectedIndex(), 1);
    EXPECT_TRUE(form.dbgPesquisa.focused());
    EXPECT_EQ(table->currentIndex(), table->model()->index(2, 1));
    EXPECT_EQ(QApplication::focusWidget(), table);
}

TEST_F(GridTest, KeysGoToTheGridsOwnHandling) {
    // Selects the answer column, the one that can be edited, and gives the table the focus for the
    // keys that follow.
    clickCell(0, 1);
    QTest::keyClick(table, Qt::Key_Down);
    settle();
    EXPECT_EQ(form.cdsResposta.recNo(), 2);
    EXPECT_EQ(table->currentIndex().row(), 1);
    // Typing edits the cell in the model; the view shows the editor's text.
    QTest::keyClicks(table, QStringLiteral("Bom"));
    settle();
    EXPECT_EQ(form.dbgPesquisa.editorText(), "Bom");
    EXPECT_TRUE(view->showsEditor());
    // The typed text already shows in the cell while the editor is open, before Return.
    EXPECT_EQ(table->model()->index(1, 1).data().toString(), QStringLiteral("Bom"));
    QTest::keyClick(table, Qt::Key_Return);
    settle();
    EXPECT_EQ(form.cdsResposta.fieldByName("DSRESPOSTA").asString(), "Bom");
}

TEST_F(GridTest, PickListChoiceWritesTheFieldThroughTheDataSetsEvents) {
    clickCell(1, 1);
    ASSERT_TRUE(form.dbgPesquisa.showsPickList());
    // Drops whatever the way to the cell recorded, so the comparison below covers the choice
    // alone.
    form.trace.clear();
    QTest::keyClick(table, Qt::Key_Down, Qt::AltModifier);
    settle();
    QListWidget* list = view->pickList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Ótimo"));
    // The list opens on the field's present value, third of the four entries, not on the first.
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Regular"));
    // Opening the list changes nothing in the model.
    EXPECT_TRUE(form.trace.empty());

    // The drop-down is a widget with its own viewport, and the item's rectangle is in that
    // viewport's coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    settle();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(form.cdsResposta.fieldByName("DSRESPOSTA").asString(), "Ótimo");
    // Compares the whole trace: the data set enters editing before the field is written, and the
    // change is reported once.
    EXPECT_EQ(form.trace,
              (std::vector<std::string> { "beforeEdit", "afterEdit", "DSRESPOSTA.onChange:Ótimo" }));
    EXPECT_EQ(table->model()->index(1, 1).data().toString(), QStringLiteral("Ótimo"));
}

// Alt+Down on the last row opens the list there: the grid's key-down handler sees Down with Alt, the
// cursor stays and no row is appended; a click outside the popup closes the list in the grid too.
TEST_F(GridTest, AltDownOnTheLastRowOpensThePickListWithoutAppending) {
    std::vector<std::string> keys;
    // Writes down the key's name and whether Alt was held, so Alt+Down gives "Down+Alt" and a
    // plain Down gives "Down".
    form.dbgPesquisa.onKeyDown = [&](ui::Control&, int& key, ui::ShiftState shift) {
        keys.push_back(ui::keyName(key) + (shift.has(ui::Modifier::Alt) ? "+Alt" : ""));
    };
    clickCell(2, 1);
    form.trace.clear();
    QTest::keyClick(table, Qt::Key_Down, Qt::AltModifier);
    settle();
    // Exactly one entry: the handler must not see the same stroke twice.
    EXPECT_EQ(keys, std::vector<std::string> { "Down+Alt" });
    EXPECT_TRUE(form.dbgPesquisa.pickListOpen());
    ASSERT_NE(view->pickList(), nullptr);
    EXPECT_TRUE(view->pickList()->isVisible());
    EXPECT_EQ(form.cdsResposta.recNo(), 3);
    EXPECT_EQ(table->model()->rowCount(), 3);
    EXPECT_TRUE(form.trace.empty());
    view->pickList()->hide(); // as Qt does on a click outside the popup
    settle();
    // Hiding the widget has to reach the model, or the grid would still believe its list is open.
    EXPECT_FALSE(form.dbgPesquisa.pickListOpen());
}

TEST_F(GridTest, PickListButtonOpensTheListAndEnterChooses) {
    clickCell(0, 1);
    // The button belongs to the current cell, so a cell with a pick list must be selected first.
    // Its rectangle is in viewport coordinates, like that of a cell.
    const QRect button = view->pickButtonRect();
    ASSERT_TRUE(button.isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    settle();
    QListWidget* list = view->pickList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    // Row 3 is "Ruim". The Return that confirms it goes to the list and not to the table.
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_EQ(form.cdsResposta.fieldByName("DSRESPOSTA").asString(), "Ruim");
}

TEST_F(GridTest, EscapeClosesThePickListWithoutAChoice) {
    clickCell(0, 1);
    QTest::keyClick(table, Qt::Key_F4);
    settle();
    ASSERT_TRUE(view->pickList()->isVisible());
    // Cleared once the list is open, so an edit started by Escape would show up in the trace.
    form.trace.clear();
    QTest::keyClick(view->pickList(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(view->pickList()->isVisible());
    EXPECT_TRUE(form.trace.empty());
    EXPECT_EQ(form.cdsResposta.fieldByName("DSRESPOSTA").asString(), "Regular");
}

TEST_F(GridTest, ReadOnlyColumnOffersNoPickListAndRowSelectHighlightsTheRow) {
    // Column 0 is the read-only one, so a click there must bring neither editor nor list.
    clickCell(0, 0);
    EXPECT_FALSE(form.dbgPesquisa.showsPickList());
    EXPECT_FALSE(view->showsEditor());
    app.dispatch([&] { form.dbgPesquisa.setOption(ui::GridOption::RowSelect, true); });
    // Checked without settling first: the view must follow an option change by the time dispatch
    // returns.
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(table->selectionModel()->isRowSelected(0, {}));
    app.dispatch([&] { form.dbgPesquisa.setOption(ui::GridOption::Titles, false); });
    EXPECT_FALSE(table->horizontalHeader()->isVisible());
}

// A data set of 100,000 rows: the view asks only for the cells it shows.
TEST_F(GridTest, TabLeavesARowSelectGridAndCtrlTabLeavesOneWhereTabMovesBetweenCells) {
    // The grid starts with its Tabs option on, so Tab goes from cell 0 to cell 1 and the focus
    // stays; Ctrl+Tab is the way out. With RowSelect there are no single cells to step through,
    // and Shift+Tab leaves at once.
    clickCell(0, 0);
    ASSERT_TRUE(form.dbgPesquisa.hasOption(ui::GridOption::Tabs));
    QTest::keyClick(table, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(form.dbgPesquisa.focused());
    EXPECT_EQ(form.dbgPesquisa.selectedIndex(), 1);
    QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(form.dbgPesquisa.focused());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_NE(QApplication::focusWidget(), table);

    app.dispatch([&] { form.dbgPesquisa.setOption(ui::GridOption::RowSelect, true); });
    // The grid lost the focus above, so it is clicked again, this time on the second record.
    clickCell(1, 0);
    ASSERT_TRUE(form.dbgPesquisa.focused());
    // Qt reports Shift+Tab as a key of its own, Key_Backtab.
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_FALSE(form.dbgPesquisa.focused());
    EXPECT_NE(QApplication::focusWidget(), table);
    // Leaving the grid backwards must not move the record.
    EXPECT_EQ(form.cdsResposta.recNo(), 2);
}

TEST_F(GridTest, HundredThousandRowsCostOnlyTheVisibleCells) {
    data::DataSet big("cdsGrande");
    big.addField("NRORCAEVENTO", data::FieldType::Integer);
    big.addField("NMORCA", data::FieldType::Text, 40);
    big.createDataSet();
    for (int i = 1; i <= 100000; ++i) {
        big.append();
        big.fieldByName("NRORCAEVENTO").setAsInteger(i);
        big.fieldByName("NMORCA").setAsString("Evento " + std::to_string(i));
        big.post();
    }
    big.first();
    data::DataSource source(&big);
    // The form's columns name fields that this data set lacks, so they go before it is attached.
    app.dispatch([&] { form.dbgPesquisa.clearColumns(); });
    // Reset before the source is attached, so cells read while attaching count as well.
    view->model().resetCellReads();
    app.dispatch([&] { form.dbgPesquisa.setDataSource(&source); });
    settle();
    // Paints at once, so the cells shown have been read when the counter is checked.
    table->viewport()->repaint();
    EXPECT_EQ(table->model()->rowCount(), 100000);
    // The two extra rows allow for rows cut off at the top and bottom. A viewport of 270 pixels
    // with rows of 30 gives 9 + 2 = 11.
    const int visibleRows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize() + 2;
    // Without this, a table that painted nothing would pass the upper limit.
    EXPECT_GT(view->model().cellReads(), 0);
    // Allows 20 reads for each visible cell, since painting may ask for a cell repeatedly. With 11
    // rows and 2 columns the limit is 440, far below the 100,000 rows.
    EXPECT_LE(view->model().cellReads(), 20LL * visibleRows * table->model()->columnCount());

    // Going to the last row reads only around it.
    view->model().resetCellReads();
    table->setFocus();
    app.dispatch([&] { big.last(); });
    settle();
    table->viewport()->repaint();
    EXPECT_EQ(table->currentIndex().row(), 99999);
    EXPECT_LE(view->model().cellReads(), 20LL * visibleRows * table->model()->columnCount());
    EXPECT_EQ(table->model()->index(99999, 0).data().toString(), QStringLiteral("100000"));
    // The source and data set are locals that end with this test, while the form lives on in the
    // fixture, so the grid must let go of them first. The checks above are EXPECTs, which don't
    // return early; a failing ASSERT would skip this line.
    app.dispatch([&] { form.dbgPesquisa.setDataSource(nullptr); });
}

} // namespace

} // namespace pqv::skin::test
