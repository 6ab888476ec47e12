// The chart control drawn with Qt Charts: the model's bars and series as bar sets, and a click on a part
// of a bar as the user's choice in the model.
#include "SkinFixture.h"

#include "toolkit/ui/Chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QHorizontalPercentBarSeries>
#include <QLabel>
#include <QLegend>
#include <QTextDocument>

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

    auto* view = widgetOf(form.chart)->findChild<QChartView*>();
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
    EXPECT_FALSE(widgetOf(form.chart)->findChild<QLabel*>(QStringLiteral("legenda"))->isVisible());
}

TEST_F(ChartTest, TheLegendShowsEveryAnswersNameWholeOnAsManyLinesAsItNeeds) {
    // As many answers as the demo's scales have, on a chart as wide as the results screen gives it.
    ChartForm& form = shownForm<ChartForm>("frmChart");
    app.dispatch([&] { form.setBounds({ 0, 0, 960, 300 }); });
    const std::vector<std::string> names { "Excelente",
                                           "Ótimo",
                                           "Bom",
                                           "Regular",
                                           "Ruim",
                                           "Adequado",
                                           "Parcial",
                                           "Inadequado",
                                           "Muito satisfeito",
                                           "Satisfeito",
                                           "Indiferente",
                                           "Insatisfeito",
                                           "Muito insatisfeito",
                                           "Não se aplica",
                                           "Sim",
                                           "Talvez",
                                           "Não",
                                           "<Sem & escala>" };
    std::vector<ui::Chart::Series> series;
    for (std::size_t i = 0; i < names.size(); ++i)
        series.push_back({ names[i], static_cast<double>(i) / static_cast<double>(names.size() - 1), { 1 } });
    app.dispatch([&] { form.chart.setData({ "Pontualidade" }, series); });
    settle();

    auto* view = widgetOf(form.chart)->findChild<QChartView*>();
    auto* legend = widgetOf(form.chart)->findChild<QLabel*>(QStringLiteral("legenda"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(legend, nullptr);
    // Qt's own legend, which keeps to one line and cuts the names short, is not shown.
    EXPECT_FALSE(view->chart()->legend()->isVisible());
    EXPECT_TRUE(legend->isVisible());
    QTextDocument shown;
    shown.setHtml(legend->text());
    const QString text = shown.toPlainText();
    for (const std::string& name : names)
        EXPECT_TRUE(text.contains(QString::fromStdString(name))) << name;
    // The legend has the height its lines need at its width, more than one line here.
    EXPECT_GE(legend->height(), legend->heightForWidth(legend->width()));
    EXPECT_GT(legend->heightForWidth(legend->width()), 2 * legend->fontMetrics().height());
    EXPECT_GT(view->height(), legend->height());
}

} // namespace
} // namespace pqv::skin::test
