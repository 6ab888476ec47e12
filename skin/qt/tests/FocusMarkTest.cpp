// The focus mark on real widgets: the control that has the focus is marked, grids and tabs included,
// and the mark follows the model's focus.
#include "DemoForm.h"
#include "SkinFixture.h"

#include "skin/qt/FocusMark.h"
#include "skin/qt/GridView.h"
#include "skin/qt/PageControlView.h"

#include "toolkit/ui/Key.h"

#include <QImage>
#include <QTabBar>
#include <QTableView>

namespace pqv::skin::test {

namespace {

// Compares the mark's target and ring with the widget expected to have the focus. The reference to
// the mark is taken once, while its ring can come and go and is therefore asked for at each check.
class FocusMarkTest : public SkinFixture {
protected:
    DemoForm& form = shownForm<DemoForm>("frmDemo");
    FocusMark& mark = skin.focusMark();

    // The ring is drawn over the widget: its corner has the highlight colour.
    void expectMarked(QWidget* widget, const QRect& area) {
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(mark.target(), widget);
        QWidget* ring = mark.ring();
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isVisible());
        // As a child of the widget, the ring has its geometry in the widget's coordinates, the
        // same as `area`.
        EXPECT_EQ(ring->parentWidget(), widget);
        EXPECT_EQ(ring->geometry(), area);
        // Grabbing a widget draws its children too, so the ring is in the picture.
        const QImage picture = widget->grab().toImage();
        const QColor highlight = ring->palette().color(QPalette::Active, QPalette::Highlight);
        // Samples the left edge one pixel below the top corner and the bottom edge one pixel
        // before the right corner. For an area of 100 by 20 at the origin these are (0, 1) and
        // (98, 19).
        EXPECT_EQ(picture.pixelColor(area.topLeft() + QPoint(0, 1)), highlight);
        EXPECT_EQ(picture.pixelColor(area.bottomRight() - QPoint(1, 0)), highlight);
    }
};

TEST_F(FocusMarkTest, TheFocusedControlIsMarkedGridsAndTabsIncluded) {
    app.dispatch([&] { form.edtNome.setFocus(); });
    settle();
    QWidget* edit = widgetOf(form.edtNome);
    expectMarked(edit, edit->rect());

    // Tab moves the model's focus, and the mark with it.
    skin.input().pressKey(ui::Key::Tab);
    settle();
    // Without this the check below could pass on the old control if Tab did nothing.
    ASSERT_NE(form.activeControl(), &form.edtNome);
    QWidget* next = widgetOf(*form.activeControl());
    expectMarked(next, next->rect());

    auto* pages = dynamic_cast<PageControlView*>(skin.viewOf(form.pgcPadrao));
    ASSERT_NE(pages, nullptr);
    app.dispatch([&] { form.pgcPadrao.setFocus(); });
    settle();
    auto* tabs = qobject_cast<QTabBar*>(pages->focusWidget());
    ASSERT_NE(tabs, nullptr);
    // The mark goes round the current tab, not the whole tab bar.
    expectMarked(tabs, tabs->tabRect(tabs->currentIndex()));

    // The page comes first, because the grid lies on a page that is not showing yet.
    app.dispatch([&] {
        form.pgcPadrao.setActivePage(&form.tshPesquisa);
        form.dbgPesquisa.setFocus();
    });
    settle();
    auto* grid = dynamic_cast<GridView*>(skin.viewOf(form.dbgPesquisa));
    ASSERT_NE(grid, nullptr);
    expectMarked(grid->table(), grid->table()->rect());
}

TEST_F(FocusMarkTest, WidgetsOutsideTheFormsAreNotMarked) {
    app.dispatch([&] { form.edtNome.setFocus(); });
    settle();
    // Makes sure there is a ring to lose, so the null checks at the end mean something.
    ASSERT_NE(mark.ring(), nullptr);
    QWidget outside;
    outside.setFocusPolicy(Qt::StrongFocus);
    outside.show();
    outside.activateWindow();
    // The window system activates windows in its own time, and a widget gets the keyboard focus
    // only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outside, 2000));
    outside.setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &outside);
    EXPECT_EQ(mark.target(), nullptr);
    EXPECT_EQ(mark.ring(), nullptr);
}

} // namespace

} // namespace pqv::skin::test
