/*
 * Turns a line-chart model into two Qt charts, one above the other, with a legend and a note
 * below. The constructor only builds and styles the widgets; syncCaption copies in the titles and
 * the note, and syncRows rebuilds series, axes and legend through fill. Since fill is static and
 * gets the model and both charts as arguments, it needs no view; passing one only adds the hover
 * handlers. Those handlers keep indexes rather than texts and look the text up in the model when
 * the mouse arrives.
 */
#include "skin/qt/LineChartView.h"

#include "skin/qt/ChartView.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/LineChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace pqv::skin {

namespace {

// Colours that tell ten lines apart, then again from the first.
QColor lineColour(std::size_t index) {
    // The index wraps at the length of the table: series 12 gets the colour of series 0 again.
    static const char* const colours[] = { "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
                                           "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#393b79", "#637939" };
    return QColor(QString::fromLatin1(colours[index % std::size(colours)]));
}

// Empties a chart for refilling. The chart deletes its series itself, and their hover connections
// go with them, but the axes have to be deleted here or each refill would leak them.
void clearChart(QChart& chart) {
    chart.removeAllSeries();
    // A removed axis is the caller's again.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

// Makes a new axis on each call, because an axis belongs to one chart and the two charts cannot
// share it. The caller adds it to a chart, which then owns it.
QBarCategoryAxis* categoryAxis(const ui::LineChart& model) {
    auto* axis = new QBarCategoryAxis;
    for (const auto& category : model.categories())
        axis->append(toQString(category));
    // Many months stand upright, whole.
    axis->setTruncateLabels(false);
    // Twelve categories still lie flat; from thirteen on the labels are turned upright.
    axis->setLabelsAngle(model.categories().size() > 12 ? -90 : 0);
    QFont small = axis->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    axis->setLabelsFont(small);
    return axis;
}

void prepare(QChartView& view) {
    view.setRenderHint(QPainter::Antialiasing);
    view.setFocusPolicy(Qt::NoFocus);
    // The line chart's own legend would list a series with a gap once per run, so the view shows a
    // label with one entry per series instead.
    view.chart()->legend()->hide();
    view.chart()->setBackgroundRoundness(0);
    view.chart()->setMargins(QMargins(4, 4, 4, 0));
}

void showText(const std::string& text) {
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), toQString(text));
}

} // namespace

LineChartView::LineChartView(FormView& form, ui::LineChart& chart)
    : ControlView(form, chart)
    , m_chart(chart)
    , m_lines(new QChartView)
    , m_counts(new QChartView)
    , m_legend(new QLabel)
    , m_note(new QLabel) {
    QVBoxLayout* layout = nullptr;
    QWidget* box = ChartView::chartGround(layout);
    // Only the lines have a stretch factor, so they take the spare height while the counts keep
    // their fixed one.
    layout->addWidget(m_lines, 1);
    layout->addWidget(m_counts);
    layout->addWidget(m_legend);
    layout->addWidget(m_note);
    prepare(*m_lines);
    prepare(*m_counts);
    m_counts->setFixedHeight(84);
    for (QLabel* label : { m_legend, m_note }) {
        label->setWordWrap(true);
        label->setContentsMargins(8, 1, 8, 2);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
    }
    m_legend->setObjectName(QStringLiteral("legenda"));
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_note->setObjectName(QStringLiteral("nota"));
    // Plain text keeps characters such as "<" in the model's note from being read as markup.
    m_note->setTextFormat(Qt::PlainText);
    setWidget(box);
}

void LineChartView::syncCaption() {
    m_lines->chart()->setTitle(toQString(m_chart.title()));
    m_counts->chart()->setTitle(toQString(m_chart.countsTitle()));
    m_note->setText(toQString(m_chart.note()));
    m_note->setVisible(!m_chart.note().empty());
}

void LineChartView::syncRows() {
    m_legend->setText(fill(m_chart, *m_lines->chart(), *m_counts->chart(), this));
    // The text is empty when the model has no categories or no series; the label then takes no
    // room.
    m_legend->setVisible(!m_legend->text().isEmpty());
}

QString LineChartView::fill(const ui::LineChart& model, QChart& lines, QChart& counts, LineChartView* view) {
    clearChart(lines);
    clearChart(counts);
    QStringList entries;
    if (model.categories().empty())
        return QString();

    auto* months = categoryAxis(model);
    lines.addAxis(months, Qt::AlignBottom);
    auto* shares = new QValueAxis;
    shares->setRange(0, 100);
    shares->setLabelFormat(QStringLiteral("%d%%"));
    // An axis must be in the chart before a series can be attached to it, so both axes are added
    // ahead of the loop.
    lines.addAxis(shares, Qt::AlignLeft);
    for (std::size_t s = 0; s < model.series().size(); ++s) {
        const auto& series = model.series()[s];
        const QColor colour = lineColour(s);
        // Each unbroken run of points is a line of its own: a month without a point is a gap.
        QLineSeries* run = nullptr;
        for (std::size_t c = 0; c < series.points.size(); ++c) {
            const auto& point = series.points[c];
            // A missing point ends the run, and the next point present starts a new one: points at
            // 0, 1 and 3 give one line over 0 and 1 and another holding only 3.
            if (!point) {
                run = nullptr;
                continue;
            }
            if (!run) {
                run = new QLineSeries;
                run->setName(toQString(series.name));
                QPen pen(colour);
                pen.setWidthF(2);
                run->setPen(pen);
                run->setPointsVisible(true);
                run->setMarkerSize(5);
                lines.addSeries(run);
                run->attachAxis(months);
                run->attachAxis(shares);
                if (view) {
                    const auto seriesIndex = s;
                    QObject::connect(run, &QLineSeries::hovered, view->m_lines,
                                     [view, seriesIndex](const QPointF& at, bool on) {
                                         // Once the view is no longer attached, the model is not
                                         // read.
                                         if (!on || !view->attached()) {
                                             QToolTip::hideText();
                                             return;
                                         }
                                         const auto& points = view->m_chart.series()[seriesIndex].points;
                                         // The mouse may be between two points, so its position is
                                         // rounded to the nearest category: 2.4 gives 2 and 2.6
                                         // gives 3. A gap or an index past the end gives an empty
                                         // text, which hides the tip.
                                         const auto category = static_cast<std::size_t>(std::lround(at.x()));
                                         showText(category < points.size() && points[category]
                                                      ? points[category]->text
                                                      : std::string());
                                     });
                }
            }
            // The category axis centres category c on x = c, so the index serves as the x value.
            // Shares are fractions: 0.375 is drawn at 37.5.
            run->append(static_cast<double>(c), point->share * 100.0);
        }
        // The name is escaped because the legend is rich text. Both values go into a single arg
        // call, so a "%1" within a name is not replaced.
        entries << QStringLiteral("<span style=\"white-space:nowrap\"><span style=\"color:%1\">&#9632;</span>"
                                  "&nbsp;%2</span>")
                       .arg(colour.name(), toQString(series.name).toHtmlEscaped());
    }

    auto* bars = new QBarSeries;
    auto* set = new QBarSet(toQString(model.countsTitle()));
    set->setColor(QColor(QStringLiteral("#9ab")));
    std::int64_t highest = 0;
    for (const auto& count : model.counts()) {
        *set << static_cast<double>(count.value);
        highest = std::max(highest, count.value);
    }
    bars->append(set);
    bars->setLabelsVisible(model.categories().size() <= 24);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    if (view)
        QObject::connect(set, &QBarSet::hovered, view->m_counts, [view](bool on, int index) {
            // The sign is tested before the cast, which would turn a negative index into a huge
            // one.
            if (!on || !view->attached() || index < 0 ||
                static_cast<std::size_t>(index) >= view->m_chart.counts().size()) {
                QToolTip::hideText();
                return;
            }
            showText(view->m_chart.counts()[static_cast<std::size_t>(index)].text);
        });
    counts.addSeries(bars);
    auto* countMonths = categoryAxis(model);
    // The axis is still needed to place the bars under their categories; its labels would only
    // repeat those of the chart above.
    countMonths->setLabelsVisible(false);
    counts.addAxis(countMonths, Qt::AlignBottom);
    bars->attachAxis(countMonths);
    auto* countAxis = new QValueAxis;
    // The 15% on top leaves room over the tallest bar: a highest count of 200 gives a range up to
    // 230. With no counts or only zeros, 1 stands in for the highest, so the range is never empty.
    countAxis->setRange(0, static_cast<double>(std::max<std::int64_t>(highest, 1)) * 1.15);
    countAxis->setLabelFormat(QStringLiteral("%d"));
    countAxis->setTickCount(3);
    counts.addAxis(countAxis, Qt::AlignLeft);
    bars->attachAxis(countAxis);

    // The ordinary spaces around the fixed ones let the legend wrap between entries, while each
    // entry stays whole.
    return entries.join(QStringLiteral(" &nbsp;&nbsp; "));
}

} // namespace pqv::skin
