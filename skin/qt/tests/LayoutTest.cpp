// Controls are placed by their align and bounds, as the form's design says, and follow a resize.
#include "DemoForm.h"
#include "SkinFixture.h"

#include "skin/qt/AlignLayout.h"
#include "skin/qt/FormView.h"

namespace pqv::skin::test {

namespace {

using Item = AlignLayout::Item;

// One call of AlignLayout::arrange: the children as designed, the area they share and the
// rectangles they must get. Each item holds its align, its design bounds and whether it is
// visible.
struct AlignCase {
    const char* name;
    std::vector<Item> items;
    QRect area;
    // In the order of items, not the order of placement, so expected[i] belongs to items[i].
    std::vector<QRect> expected;
};

class AlignLayoutTest : public ::testing::TestWithParam<AlignCase> {};

// Works on plain rectangles with no widgets, so a failure here points at the arithmetic and not at
// the views.
TEST_P(AlignLayoutTest, PlacesChildren) {
    const AlignCase& c = GetParam();
    EXPECT_EQ(AlignLayout::arrange(c.items, c.area), c.expected);
}

// In the first case the tops take 41 and 33 from above, the bottom takes 30 from below, and the
// client gets y = 74 with height 379 - 74 - 30 = 275, although it is listed second. In the last
// case the top takes 80 of the 100 available and the bottom is cut to the 20 that remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignLayoutTest,
    ::testing::Values(
        // The survey form: toolbar, branch panel, page control filling the rest, navigator panel.
        AlignCase {
            "FormFromTopToBottom",
            { { ui::Align::Top, QRect(0, 0, 100, 41), true },
              { ui::Align::Client, QRect(0, 0, 10, 10), true },
              { ui::Align::Top, QRect(0, 41, 100, 33), true },
              { ui::Align::Bottom, QRect(0, 300, 100, 30), true } },
            QRect(0, 0, 731, 379),
            { QRect(0, 0, 731, 41), QRect(0, 74, 731, 275), QRect(0, 41, 731, 33), QRect(0, 349, 731, 30) } },
        // Design tops decide the order of top-aligned controls, not their order of creation.
        AlignCase {
            "TopsByDesignPosition",
            { { ui::Align::Top, QRect(0, 50, 10, 20), true }, { ui::Align::Top, QRect(0, 0, 10, 30), true } },
            QRect(0, 0, 200, 200),
            { QRect(0, 30, 200, 20), QRect(0, 0, 200, 30) } },
        AlignCase { "LeftRightAndClient",
                    { { ui::Align::Left, QRect(0, 0, 40, 5), true },
                      { ui::Align::Right, QRect(0, 0, 30, 5), true },
                      { ui::Align::Client, QRect(), true } },
                    QRect(0, 0, 200, 100),
                    { QRect(0, 0, 40, 100), QRect(170, 0, 30, 100), QRect(40, 0, 130, 100) } },
        AlignCase { "HiddenTakesNoRoomAndUnalignedKeepsBounds",
                    { { ui::Align::Top, QRect(0, 0, 10, 40), false },
                      { ui::Align::Client, QRect(), true },
                      { ui::Align::None, QRect(5, 6, 7, 8), true } },
                    QRect(0, 0, 100, 100),
                    { QRect(0, 0, 10, 40), QRect(0, 0, 100, 100), QRect(5, 6, 7, 8) } },
        AlignCase { "AreaTooSmallClipsHeights",
                    { { ui::Align::Top, QRect(0, 0, 10, 80), true },
                      { ui::Align::Bottom, QRect(0, 0, 10, 80), true } },
                    QRect(0, 0, 50, 100),
                    { QRect(0, 0, 50, 80), QRect(0, 80, 50, 20) } }),
    [](const ::testing::TestParamInfo<AlignCase>& param) { return param.param.name; });

using LayoutTest = SkinFixture;

// Checks the same rules on real widgets: first at the design size, then after the window is
// resized, then after the model changes a control's bounds.
TEST_F(LayoutTest, FormWindowTakesItsDesignSizeAndChildrenFollowAResize) {
    DemoForm& form = shownForm<DemoForm>("frmDemo");
    QWidget* window = skin.windowOf(form);
    ASSERT_NE(window, nullptr);
    // Children are placed in the client widget, so the expected rectangles below are derived from
    // its current size and not from the window's.
    QWidget* client = skin.viewOf(form)->client();
    // A top-level form counts its frame in its size.
    EXPECT_EQ(window->size(), QSize(640 - 16, 420 - 39));

    QWidget* toolbar = widgetOf(form.panMenu);
    QWidget* pages = widgetOf(form.pgcPadrao);
    EXPECT_EQ(toolbar->geometry(), QRect(0, 0, client->width(), 34));
    EXPECT_EQ(pages->geometry(), QRect(0, client->height() - 300, client->width(), 300));
    EXPECT_EQ(widgetOf(form.edtCodigo)->geometry(), QRect(70, 42, 100, 21));

    // The new layout may wait in the event queue, so settle must run before the geometry is read
    // again. The aligned controls then follow the client's new size, while the edit keeps its
    // place and size.
    window->resize(window->width() + 100, window->height() + 50);
    settle();
    EXPECT_EQ(toolbar->width(), client->width());
    EXPECT_EQ(pages->geometry(), QRect(0, client->height() - 300, client->width(), 300));
    EXPECT_EQ(widgetOf(form.edtCodigo)->geometry(), QRect(70, 42, 100, 21));

    // A change from the model's side. The height is read without a settle in between, so the
    // widget must have taken it by the time dispatch returns.
    app.dispatch([&] { form.panMenu.setBounds({ 0, 0, 640, 50 }); });
    EXPECT_EQ(toolbar->height(), 50);
}

} // namespace

} // namespace pqv::skin::test
