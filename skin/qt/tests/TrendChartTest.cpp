// The line chart drawn with Qt Charts (a line per unbroken run of points, so that a month without a point
// is a gap, and the counts as bars under it) and the check list whose marks are the model's.
#include "SkinFixture.h"

#include "toolkit/ui/CheckListBox.h"
#include "toolkit/ui/LineChart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>

namespace pqv::skin::test {
namespace {

// Both controls sit on one form, and each test works with one of them.
class TrendForm : public ui::Form {
public:
    TrendForm() {
        setBounds({ 0, 0, 800, 500 });
        list.setParent(this);
        list.setAlign(ui::Align::Left);
        list.setBounds({ 0, 0, 200, 500 });
        chart.setParent(this);
        chart.setAlign(ui::Align::Client);
        chart.setTitle("Respostas favoráveis por mês do evento");
        chart.setCountsTitle("Pesquisas respondidas por mês");
        chart.setNote("Respostas favoráveis: a primeira metade da escala.");
    }
    // These initialisers run before the constructor's body, so both references are already bound
    // when it places the controls.
    ui::CheckListBox& list = create<ui::CheckListBox>("clbIndicadores");
    ui::LineChart& chart = create<ui::LineChart>("chtEvolucao");
};

using TrendChartTest = SkinFixture;

TEST_F(TrendChartTest, AMonthWithoutAPointBreaksTheLineAndTheCountsAreBarsUnderIt) {
    TrendForm& form = shownForm<TrendForm>("frmTrend");
    app.dispatch([&] {
        using Point = ui::LineChart::Point;
        // Points and counts belong to the months by position, and nullopt holds the place of a
        // month without a point. Leaving it out would move the later points one month back.
        form.chart.setData(
            { "jan/2025", "fev/2025", "mar/2025", "abr/2025" },
            { { "Pontualidade", { Point { 0.5, "a" }, Point { 0.75, "b" }, std::nullopt, Point { 1, "d" } } },
              { "Sabor", { std::nullopt, Point { 0.25, "e" }, std::nullopt, std::nullopt } } },
            { { 4, "jan" }, { 8, "fev" }, { 0, "mar" }, { 2, "abr" } });
    });
    settle();

    // The line chart is expected first and the counts second, which rests on the order of the two
    // views among the widget's children.
    const auto views = widgetOf(form.chart)->findChildren<QChartView*>();
    ASSERT_EQ(views.size(), 2);
    QChart* lines = views[0]->chart();
    EXPECT_EQ(lines->title(), QStringLiteral("Respostas favoráveis por mês do evento"));
    // Pontualidade in two runs (January to February, April), Sabor in one of a single point.
    ASSERT_EQ(lines->series().size(), 3);
    std::vector<std::vector<QPointF>> runs;
    for (QAbstractSeries* series : lines->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        ASSERT_NE(line, nullptr);
        // A run of a single point has no segment to draw, so without visible points April of
        // Pontualidade and the whole of Sabor would not be seen.
        EXPECT_TRUE(line->pointsVisible());
        const QList<QPointF> points = line->points();
        runs.emplace_back(points.begin(), points.end());
    }
    // x is the month's index from 0 and y the share in percent: the 0.75 of February becomes (1,
    // 75). April keeps x = 3 after the gap.
    EXPECT_EQ(runs[0], (std::vector<QPointF> { { 0, 50 }, { 1, 75 } }));
    EXPECT_EQ(runs[1], (std::vector<QPointF> { { 3, 100 } }));
    EXPECT_EQ(runs[2], (std::vector<QPointF> { { 1, 25 } }));
    // The runs of one series share its colour.
    EXPECT_EQ(qobject_cast<QLineSeries*>(lines->series()[0])->pen().color(),
              qobject_cast<QLineSeries*>(lines->series()[1])->pen().color());
    EXPECT_NE(qobject_cast<QLineSeries*>(lines->series()[0])->pen().color(),
              qobject_cast<QLineSeries*>(lines->series()[2])->pen().color());

    QChart* counts = views[1]->chart();
    ASSERT_EQ(counts->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(counts->series().front());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barSets().size(), 1);
    EXPECT_EQ(bars->barSets()[0]->count(), 4);
    EXPECT_EQ(bars->barSets()[0]->at(1), 8);
    // A month without surveys keeps its bar of zero; dropping it would shift April's count under
    // March.
    EXPECT_EQ(bars->barSets()[0]->at(2), 0);

    const auto note = widgetOf(form.chart)->findChild<QLabel*>(QStringLiteral("nota"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Respostas favoráveis: a primeira metade da escala."));
    // The legend is looked for in a label of its own, outside the two chart views' series.
    const auto legend = widgetOf(form.chart)->findChild<QLabel*>(QStringLiteral("legenda"));
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->text().contains(QStringLiteral("Sabor")));

    app.dispatch([&] { form.chart.clear(); });
    settle();
    // The chart pointer was taken before the clearing, so this also expects the same QChart to be
    // emptied and not replaced by another.
    EXPECT_TRUE(lines->series().isEmpty());
}

TEST_F(TrendChartTest, AClickOnAnItemsBoxIsTheUsersToggleInTheModel) {
    TrendForm& form = shownForm<TrendForm>("frmTrend");
    std::vector<int> toggled;
    // The handler is in place before the first marks are set, so an event raised by setChecked
    // would be recorded too.
    form.list.onClickCheck = [&](ui::CheckListBox&, int index) {
        toggled.push_back(index);
    };
    app.dispatch([&] {
        form.list.setItems({ "Pontualidade", "Sabor", "Decoração" });
        form.list.setChecked(0, true);
        form.list.setChecked(2, true);
    });
    settle();
    auto* widget = qobject_cast<QListWidget*>(widgetOf(form.list));
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->count(), 3);
    EXPECT_EQ(widget->item(2)->text(), QStringLiteral("Decoração"));
    EXPECT_EQ(widget->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(widget->item(1)->checkState(), Qt::Unchecked);

    // Changing the item's state makes the list widget emit its change signal, which stands in for
    // the click. It is done outside dispatch, as the user's action comes from the widget and not
    // from the model.
    widget->item(1)->setCheckState(Qt::Checked);
    settle();
    // Exactly one entry: the marks that code set on items 0 and 2 raised no event, and the toggle
    // raised one only.
    EXPECT_EQ(toggled, std::vector<int> { 1 });
    EXPECT_TRUE(form.list.checked(1));
    // The mark is still there after the events have settled, so the widget and the model agree on
    // it.
    EXPECT_EQ(widget->item(1)->checkState(), Qt::Checked);
    // Code sets the marks without the event.
    app.dispatch([&] { form.list.setAllChecked(false); });
    settle();
    EXPECT_EQ(widget->item(0)->checkState(), Qt::Unchecked);
    // Still the one event of the user's toggle, although setAllChecked took the marks off three
    // items.
    EXPECT_EQ(toggled.size(), 1u);
}

} // namespace
} // namespace pqv::skin::test
