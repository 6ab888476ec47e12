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
#include <QRegularExpression>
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
        using Tone = ui::Chart::Tone;
        form.chart.setData({ "Pontualidade", "Sabor" },
                           { { "Ótimo", { 5, 2 }, { Tone::at(0), Tone::at(0) } },
                             { "Bom", { 3, 0 }, { Tone::at(0.5), std::nullopt } },
                             { "Ruim", { 1, 4 }, { Tone::at(1), Tone::at(1) } } });
    });
    settle();

    auto* view = widgetOf(form.chart)->findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->chart()->title(), QStringLiteral("Respostas por indicador"));
    ASSERT_EQ(view->chart()->series().size(), 1);
    auto* bars = qobject_cast<QHorizontalPercentBarSeries*>(view->chart()->series().front());
    ASSERT_NE(bars, nullptr);
    // One bar set per part: Ótimo of both bars, Bom of the first, Ruim of both.
    ASSERT_EQ(bars->count(), 5);
    EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("Ótimo"));
    EXPECT_EQ(bars->barSets()[4]->label(), QStringLiteral("Ruim"));
    // Qt draws the first category at the bottom: the values go in reverse so the first bar is on top; a
    // part's set has nothing in the other bar.
    EXPECT_EQ(bars->barSets()[0]->at(0), 0);
    EXPECT_EQ(bars->barSets()[0]->at(1), 5);
    EXPECT_EQ(bars->barSets()[1]->at(0), 2);
    EXPECT_EQ(bars->barSets()[1]->at(1), 0);
    auto* names = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Vertical).front());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->categories(), QStringList({ QStringLiteral("Sabor"), QStringLiteral("Pontualidade") }));
    // The best answer green, the worst red.
    EXPECT_GT(bars->barSets()[0]->color().green(), bars->barSets()[0]->color().red());
    EXPECT_GT(bars->barSets()[4]->color().red(), bars->barSets()[4]->color().green());

    // "Ruim" of the first bar.
    emit bars->barSets()[3]->clicked(1);
    EXPECT_EQ(chosenCategory, 0);
    EXPECT_EQ(chosenSeries, 2);
    // "Ótimo" of the second.
    emit bars->barSets()[1]->clicked(0);
    EXPECT_EQ(chosenCategory, 1);
    EXPECT_EQ(chosenSeries, 0);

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
        series.push_back(
            { names[i],
              { 1 },
              { ui::Chart::Tone::at(static_cast<double>(i) / static_cast<double>(names.size() - 1)) } });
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

// The colours of the chart and of its legend as the user sees them: per bar, the colour of each part from
// top to bottom; per legend line, the colour of each square.
struct SeenColours {
    std::vector<std::vector<QColor>> bars;
    std::vector<std::vector<QColor>> legendLines;
    std::vector<std::vector<QString>> legendNames;
};

SeenColours seenColours(QWidget& chartWidget, int categories) {
    SeenColours seen;
    auto* view = chartWidget.findChild<QChartView*>();
    auto* bars = qobject_cast<QHorizontalPercentBarSeries*>(view->chart()->series().front());
    seen.bars.resize(static_cast<std::size_t>(categories));
    for (QBarSet* set : bars->barSets())
        for (int shown = 0; shown < set->count(); ++shown)
            if (set->at(shown) > 0)
                seen.bars[static_cast<std::size_t>(categories - 1 - shown)].push_back(
                    QColor(set->color().rgb()));
    // Each line of the legend: "<span style="color:#xxxxxx">&#9632;</span>&nbsp;Name", entries apart.
    const QString legend = chartWidget.findChild<QLabel*>(QStringLiteral("legenda"))->text();
    const QRegularExpression entry(
        QStringLiteral("color:(#[0-9a-f]{6})\">&#9632;</span>&nbsp;([^<]*)</span>"));
    for (const QString& line : legend.split(QStringLiteral("<br>"))) {
        seen.legendLines.emplace_back();
        seen.legendNames.emplace_back();
        for (auto match = entry.globalMatch(line); match.hasNext();) {
            const auto found = match.next();
            seen.legendLines.back().push_back(QColor(found.captured(1)));
            seen.legendNames.back().push_back(found.captured(2));
        }
    }
    return seen;
}

TEST_F(ChartTest, EachAnswerOfABarHasItsOwnColourFromGreenToRedAndNoJudgementIsGrey) {
    // The chart as the results screen fills it from the demo's scales: "Ótimo" first in one scale and
    // second in another, "Não se aplica" after the worst answer of a third.
    ChartForm& form = shownForm<ChartForm>("frmChart");
    app.dispatch([&] { form.setBounds({ 0, 0, 960, 400 }); });
    using Tone = ui::Chart::Tone;
    const std::optional<Tone> no;
    app.dispatch([&] {
        form.chart.setData({ "Pontualidade", "Sabor", "Decoração" },
                           { { "Excelente", { 0, 4, 0 }, { no, Tone::at(0), no } },
                             { "Ótimo", { 5, 2, 0 }, { Tone::at(0), Tone::at(0.25), no } },
                             { "Bom", { 3, 1, 0 }, { Tone::at(1.0 / 3), Tone::at(0.5), no } },
                             { "Regular", { 2, 1, 0 }, { Tone::at(2.0 / 3), Tone::at(0.75), no } },
                             { "Ruim", { 1, 1, 0 }, { Tone::at(1), Tone::at(1), no } },
                             { "Satisfeito", { 0, 0, 6 }, { no, no, Tone::at(0) } },
                             { "Insatisfeito", { 0, 0, 2 }, { no, no, Tone::at(1) } },
                             { "Não se aplica", { 0, 0, 3 }, { no, no, Tone::none() } } });
    });
    settle();

    const SeenColours seen = seenColours(*widgetOf(form.chart), 3);
    ASSERT_EQ(seen.bars.size(), 3u);
    // Within every bar each part has its own colour, and the hue goes from green (120°) down to red (0°).
    for (std::size_t bar = 0; bar < 2; ++bar) {
        const auto& colours = seen.bars[bar];
        ASSERT_GE(colours.size(), 4u) << bar;
        EXPECT_NEAR(colours.front().hueF() * 360, 120, 1) << bar;
        EXPECT_NEAR(colours.back().hueF() * 360, 0, 1) << bar;
        for (std::size_t k = 1; k < colours.size(); ++k)
            EXPECT_LT(colours[k].hueF(), colours[k - 1].hueF()) << "bar " << bar << ", part " << k;
    }
    // Sabor: Excelente and Ótimo differ.
    EXPECT_NE(seen.bars[1][0], seen.bars[1][1]);
    // Decoração: Satisfeito green, Insatisfeito red, Não se aplica grey, not the worst answer's red.
    ASSERT_EQ(seen.bars[2].size(), 3u);
    EXPECT_NEAR(seen.bars[2][0].hueF() * 360, 120, 1);
    EXPECT_NEAR(seen.bars[2][1].hueF() * 360, 0, 1);
    EXPECT_EQ(seen.bars[2][2].saturation(), 0);
    EXPECT_NE(seen.bars[2][2], seen.bars[2][1]);

    // The legend: a line per scale, each with the colours its bar shows, all of a line different.
    ASSERT_EQ(seen.legendLines.size(), 3u);
    EXPECT_EQ(
        seen.legendNames[1],
        (std::vector<QString> { QStringLiteral("Excelente"), QStringLiteral("Ótimo"), QStringLiteral("Bom"),
                                QStringLiteral("Regular"), QStringLiteral("Ruim") }));
    for (std::size_t line = 0; line < 3; ++line) {
        EXPECT_EQ(seen.legendLines[line], seen.bars[line]) << line;
        for (std::size_t a = 0; a < seen.legendLines[line].size(); ++a)
            for (std::size_t b = a + 1; b < seen.legendLines[line].size(); ++b)
                EXPECT_NE(seen.legendLines[line][a], seen.legendLines[line][b])
                    << line << ": " << a << ", " << b;
    }
}

} // namespace
} // namespace pqv::skin::test
