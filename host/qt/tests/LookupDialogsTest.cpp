// The framework's lookup and picker dialogs on real widgets: a close box only, room around the
// controls, and the mouse and keys a user tries on the lookup's grid.
#include "framework/TfrmBtnPesquisa.h"
#include "framework/TfrmOpcoesFiltro.h"
#include "framework/TfrmPesquisaLista.h"
#include "framework/TfrmProcura.h"

#include "skin/qt/GridView.h"
#include "skin/qt/QtBackend.h"
#include "skin/qt/Skin.h"
#include "skin/qt/tests/QtTestApplication.h"

#include "toolkit/data/DataSet.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/ModalResult.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollArea>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

namespace pqv::host::test {

namespace {

using skin::test::qtApplication;
using skin::test::settle;

// Gives each test a fresh skin over real Qt widgets and a data set of forty branches, shown
// without a modal loop so that the test itself can send the mouse and key events.
class LookupDialogsTest : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared, so this one brings up the Qt
    // application before the backend, the application and the skin are constructed.
    struct QtReady {
        QtReady() { qtApplication(); }
    } qtReady;
    skin::QtBackend backend;
    ui::Application app { backend };
    skin::Skin skin { app, backend };
    data::DataSet branches { "qryFilial" };

    LookupDialogsTest() {
        branches.addField("CDFILIAL", data::FieldType::Text, 4);
        branches.addField("NMFILIAL", data::FieldType::Text, 30);
        branches.createDataSet();
        // The codes run from "0001" to "0040", which leaves rows to page through as long as a page
        // of the grid holds fewer than forty.
        for (int i = 1; i <= 40; ++i) {
            branches.append();
            branches.fieldByName("CDFILIAL")
                .setAsString(QString::number(i).rightJustified(4, '0').toStdString());
            branches.fieldByName("NMFILIAL").setAsString("Filial " + std::to_string(i));
            branches.post();
        }
        // Appending leaves the data set on the last row; the tests count their record numbers from
        // the first.
        branches.first();
    }

    // Shows the form through the application's dispatch and waits until its window is exposed,
    // because positions and focus are only meaningful once the widgets are laid out on screen.
    QWidget& shown(ui::Form& form) {
        app.dispatch([&] { form.show(); });
        QWidget* window = skin.windowOf(form);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 2000));
        settle();
        return *window;
    }

    // Every control of the form lies inside the client area with 8 pixels to spare.
    static void expectMargins(ui::Form& form, QWidget& window) {
        // A control that touches the margin still passes: in a window 300 wide, one at left 8 with
        // a width of 284 ends exactly at the limit. Only the form's direct children are measured,
        // as their bounds are relative to the form.
        const QRect inside = window.rect().adjusted(8, 8, -8, -8);
        for (ui::Control* control : form.children()) {
            const ui::Rect& b = control->bounds();
            EXPECT_TRUE(inside.contains(QRect(b.left, b.top, b.width, b.height)))
                << form.name() << "." << control->name() << " at " << b.left << "," << b.top << " " << b.width
                << "x" << b.height << " in " << window.width() << "x" << window.height();
        }
    }
};

TEST_F(LookupDialogsTest, DialogsHaveACloseBoxOnlyAndRoomAroundTheirControls) {
    auto& lookup = app.createForm<framework::TfrmBtnPesquisa>("frmBtnPesquisa", branches, "Filial");
    auto& search = app.createForm<framework::TfrmProcura>("frmProcura", branches);
    auto& list = app.createForm<framework::TfrmPesquisaLista>("frmPesquisaLista", branches, "CDFILIAL",
                                                              "Filiais", false, std::vector<std::string> {});
    for (ui::Form* form : std::vector<ui::Form*> { &lookup, &search, &list }) {
        QWidget& window = shown(*form);
        const Qt::WindowFlags flags = window.windowFlags();
        // With this hint Qt takes the title bar buttons from the flags given instead of adding its
        // defaults, which is what makes the missing minimize and maximize flags count.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << form->name();
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << form->name();
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << form->name();
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << form->name();
        expectMargins(*form, window);
        // Hidden again so that the next dialog is shown and measured alone.
        app.dispatch([&] { form->hide(); });
    }
}

TEST_F(LookupDialogsTest, LookupGridPagesWithTheRowsItShowsPicksOnDoubleClickAndTabsToTheButtons) {
    auto& lookup = app.createForm<framework::TfrmBtnPesquisa>("frmBtnPesquisa", branches, "Filial");
    shown(lookup);
    auto* view = dynamic_cast<skin::GridView*>(skin.viewOf(lookup.dbgPesquisa));
    ASSERT_NE(view, nullptr);
    QTableView* table = view->table();
    // The click on the first row gives the grid the focus that the key presses below rely on.
    const QRect first = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
    settle();
    ASSERT_TRUE(lookup.dbgPesquisa.focused());

    // The integer division counts whole rows only: a viewport of 210 pixels with rows of 20 gives
    // 10. The check for more than 5 keeps the paging test from passing on a grid that shows next
    // to nothing.
    const int fits = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    EXPECT_GT(fits, 5);
    EXPECT_EQ(lookup.dbgPesquisa.pageRows(), fits);
    QTest::keyClick(table, Qt::Key_PageDown);
    settle();
    // Page down moves by one full page from record 1, so with 10 rows in view it lands on record
    // 11, and page up returns to 1.
    EXPECT_EQ(branches.recNo(), 1 + fits);
    QTest::keyClick(table, Qt::Key_PageUp);
    settle();
    EXPECT_EQ(branches.recNo(), 1);

    // A QTableView by default uses Tab to move between its cells; here it must leave the grid for
    // the button. The focus is checked in both the model and Qt, which have to agree.
    QTest::keyClick(table, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(lookup.btnOk.focused());
    EXPECT_EQ(QApplication::focusWidget(), skin.widgetOf(lookup.btnOk));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(lookup.btnCancelar.focused());

    // Model rows count from 0 and record numbers from 1, so row 2 is record 3. The second column
    // is used to show that the double click works away from the first one.
    const QRect third = table->visualRect(table->model()->index(2, 1));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, third.center());
    settle();
    EXPECT_EQ(branches.recNo(), 3);
    // The form was not opened modally, so its modal result can be read here as the double click
    // left it.
    EXPECT_EQ(lookup.modalResult(), ui::ModalResult::Ok);
}

TEST_F(LookupDialogsTest, APickerOfManyEntriesFindsOneByItsLettersAndScrollsItIntoView) {
    data::DataSet clients { "qryCliente" };
    clients.addField("CDCLIENTE", data::FieldType::Text, 3);
    clients.addField("NMFANTCLIE", data::FieldType::Text, 50);
    clients.createDataSet();
    for (int i = 1; i <= 320; ++i) {
        clients.append();
        clients.fieldByName("CDCLIENTE").setAsString(QString::number(i).rightJustified(3, '0').toStdString());
        // Only entry 300 begins with "Hotel", which makes it the single match for the letters
        // typed later; counted from 0 it is item 299, far below what fits in view.
        clients.fieldByName("NMFANTCLIE").setAsString((i == 300 ? "Hotel " : "Buffet ") + std::to_string(i));
        clients.post();
    }
    auto& list = app.createForm<framework::TfrmPesquisaLista>("frmPesquisaLista", clients, "CDCLIENTE",
                                                              "Cliente", false, std::vector<std::string> {});
    shown(list);
    QWidget* first = skin.widgetOf(list.item(0));
    ASSERT_NE(first, nullptr);
    // The list must open with its first entry focused, since the typing starts there.
    ASSERT_EQ(QApplication::focusWidget(), first);
    auto* area = qobject_cast<QScrollArea*>(skin.widgetOf(list.scbItens));
    ASSERT_NE(area, nullptr);

    // Typed on the real widgets: the letters find the entry, which comes into view with the focus.
    QTest::keyClicks(first, QStringLiteral("ho"));
    settle();
    EXPECT_TRUE(list.item(299).focused());
    QWidget* found = skin.widgetOf(list.item(299));
    EXPECT_EQ(QApplication::focusWidget(), found);
    // The entry's corner is mapped to viewport coordinates, so the rectangle test fails if even a
    // part of it is scrolled out of sight.
    const QRect shownPart = area->viewport()->rect();
    EXPECT_TRUE(shownPart.contains(QRect(found->mapTo(area->viewport(), QPoint(0, 0)), found->size())))
        << "the entry found is out of sight";
    // From item 299 the arrow goes to item 300, and the space bar then has to check that entry,
    // not the one found by typing.
    QTest::keyClick(found, Qt::Key_Down);
    settle();
    EXPECT_TRUE(list.item(300).focused());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(list.item(300).checked());
}

TEST_F(LookupDialogsTest, LoadingOptionsAClickAnywhereOnASavedSetsRowChoosesIt) {
    auto& options = app.createForm<framework::TfrmOpcoesFiltro>(
        "frmOpcoesFiltro", framework::TfrmOpcoesFiltro::Purpose::Load,
        std::vector<std::string> { "Semana", "Mês corrente", "Clientes de eventos" });
    QWidget& window = shown(options);
    expectMargins(options, window);
    auto* view = dynamic_cast<skin::GridView*>(skin.viewOf(options.dbgOpcoes));
    ASSERT_NE(view, nullptr);
    QTableView* table = view->table();
    // The dialog opens with the first saved name already in the edit box, so the clicks below must
    // each replace it.
    EXPECT_EQ(options.edtNome.text(), "Semana");
    // On the name, at the right end of the row: either way the row is the one chosen.
    for (const auto& [row, x] : { std::pair { 2, 20 }, std::pair { 1, 250 } }) {
        // The horizontal position is capped so the click stays in the cell when the column is
        // narrow: with the right edge at 199, the wanted 250 becomes 197. Row 2 is clicked before
        // row 1, so each click changes the choice.
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          QPoint(std::min(x, cell.right() - 2), cell.center().y()));
        settle();
        EXPECT_EQ(options.edtNome.text(), row == 2 ? "Clientes de eventos" : "Mês corrente") << row;
    }
    // Return accepts the row clicked last, row 1, which is why the chosen name is "Mês corrente".
    QTest::keyClick(table, Qt::Key_Return);
    settle();
    EXPECT_EQ(options.modalResult(), ui::ModalResult::Ok);
    EXPECT_EQ(options.chosenName(), "Mês corrente");
}

} // namespace

} // namespace pqv::host::test
