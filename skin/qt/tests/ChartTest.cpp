// The chart control drawn with Qt Charts: the model's bars and series as bar sets, and a click on a part
// of a bar as the user's choice in the model.
#include "SkinFixture.h"

#include "toolkit/ui/Chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QHorizontalPercentBarSeries>

namespace pqv::skin::test {
namespace {

class ChartForm : public ui::Form {
public:
    ChartForm() {
        setBounds({ 0, 0, 600, 400 });
        chart.setParent(this);
        chart.setAlign(ui::Align::Client);
        chart.setTitle("Respostas por indicador");
    }
    ui::Chart& chart = create<ui::Chart>("chtResultado");
};

using ChartTest = SkinFixture;

TEST_F(ChartTest, BarsAndSeriesAreDrawnAsBarSetsAndAClickChoosesThePartInTheModel) {
    ChartForm& form = shownForm<ChartForm>("frmChart");
    int chosenCategory = -1, chosenSeries = -1;
    form.chart.onChooseBar = [&](ui::Chart&, int category, int series) {
        chosenCategory = category;
        chosenSeries = series;
    };
    app.dispatch([&] {
        form.chart.setData({ "Pontualidade", "Sabor" },
                           { { "Ótimo", 0, { 5, 2 } }, { "Bom", 0.5, { 3, 0 } }, { "Ruim", 1, { 1, 4 } } });
    });
    settle();

    auto* view = qobject_cast<QChartView*>(widgetOf(form.chart));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->chart()->title(), QStringLiteral("Respostas por indicador"));
    ASSERT_EQ(view->chart()->series().size(), 1);
    auto* bars = qobject_cast<QHorizontalPercentBarSeries*>(view->chart()->series().front());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 3);
    EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("Ótimo"));
    EXPECT_EQ(bars->barSets()[2]->label(), QStringLiteral("Ruim"));
    // Qt draws the first category at the bottom: the values go in reverse so the first bar is on top.
    EXPECT_EQ(bars->barSets()[0]->at(0), 2);
    EXPECT_EQ(bars->barSets()[0]->at(1), 5);
    auto* names = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Vertical).front());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->categories(), QStringList({ QStringLiteral("Sabor"), QStringLiteral("Pontualidade") }));
    // The best answer green, the worst red.
    EXPECT_GT(bars->barSets()[0]->color().green(), bars->barSets()[0]->color().red());
    EXPECT_GT(bars->barSets()[2]->color().red(), bars->barSets()[2]->color().green());

    // "Ruim" of the first bar (drawn on top, Qt's index 1).
    emit bars->barSets()[2]->clicked(1);
    EXPECT_EQ(chosenCategory, 0);
    EXPECT_EQ(chosenSeries, 2);

    app.dispatch([&] { form.chart.clear(); });
    settle();
    EXPECT_TRUE(view->chart()->series().isEmpty());
}

} // namespace
} // namespace pqv::skin::test
