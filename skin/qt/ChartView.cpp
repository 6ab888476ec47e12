#include "skin/qt/ChartView.h"

#include "skin/qt/FormView.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Chart.h"
#include "toolkit/ui/ShareText.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHorizontalPercentBarSeries>
#include <QLabel>
#include <QLegend>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace pqv::skin {

namespace {

// Green for the first answer of a scale, through yellow, to red for the last; grey for an answer that is
// no judgement.
QColor toneColor(const ui::Chart::Tone& tone) {
    if (tone.neutral)
        return QColor::fromHsvF(0.0f, 0.0f, 0.72f);
    return QColor::fromHsvF(static_cast<float>((1.0 - tone.shade) * 120.0 / 360.0), 0.65f, 0.85f);
}

QString shareText(double part, double whole) {
    return toQString(ui::shareText(std::llround(part), std::llround(whole)));
}

} // namespace

ChartView::ChartView(FormView& form, ui::Chart& chart)
    : ControlView(form, chart)
    , m_chart(chart)
    , m_view(new QChartView)
    , m_legend(new QLabel) {
    // The chart and its legend below it, on one white ground.
    QVBoxLayout* layout = nullptr;
    QWidget* box = chartGround(layout);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_legend);

    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->chart()->legend()->hide();
    m_view->chart()->setBackgroundRoundness(0);
    m_view->chart()->setMargins(QMargins(4, 4, 4, 0));

    m_legend->setObjectName(QStringLiteral("legenda"));
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setWordWrap(true);
    m_legend->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_legend->setContentsMargins(8, 2, 8, 6);
    QFont small = m_legend->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_legend->setFont(small);
    setWidget(box);
}

QWidget* ChartView::chartGround(QVBoxLayout*& layout) {
    auto* box = new QWidget;
    box->setAutoFillBackground(true);
    QPalette ground = box->palette();
    ground.setColor(QPalette::Window, Qt::white);
    box->setPalette(ground);
    layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return box;
}

void ChartView::syncCaption() {
    m_view->chart()->setTitle(toQString(m_chart.title()));
}

void ChartView::syncRows() {
    m_legend->setText(fill(m_chart, *m_view->chart(), this));
    m_legend->setVisible(!m_legend->text().isEmpty());
}

QString ChartView::fill(const ui::Chart& model, QChart& chart, ChartView* view) {
    chart.removeAllSeries();
    // A removed axis is the caller's again.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    const QString legend = legendText(model);
    if (model.categories().empty())
        return legend;

    const auto& categories = model.categories();
    std::vector<double> totals(categories.size(), 0);
    for (const auto& series : model.series())
        for (std::size_t c = 0; c < categories.size(); ++c)
            totals[c] += series.values[c];

    // Qt draws the first category at the bottom: the bars go in reverse, so that the first is on top. Qt
    // gives a bar set one colour: each part of a bar is a set of its own, with the part's value in its bar
    // and nothing in the others, the sets in series order so that every bar stacks in its scale's order.
    const int last = static_cast<int>(categories.size()) - 1;
    auto* bars = new QHorizontalPercentBarSeries;
    for (std::size_t s = 0; s < model.series().size(); ++s) {
        const auto& series = model.series()[s];
        for (std::size_t c = 0; c < categories.size(); ++c) {
            if (!series.tones[c])
                continue;
            auto* set = new QBarSet(toQString(series.name));
            set->setColor(toneColor(*series.tones[c]));
            set->setBorderColor(Qt::white);
            for (int shown = last; shown >= 0; --shown)
                *set << (static_cast<std::size_t>(shown) == c ? series.values[c] : 0.0);
            if (view)
                view->connectPart(*set, static_cast<int>(s), static_cast<int>(c), totals[c]);
            bars->append(set);
        }
    }
    chart.addSeries(bars);

    auto* names = new QBarCategoryAxis;
    names->setTruncateLabels(false);
    for (int c = last; c >= 0; --c)
        names->append(toQString(categories[static_cast<std::size_t>(c)]));
    chart.addAxis(names, Qt::AlignLeft);
    bars->attachAxis(names);
    auto* shares = new QValueAxis;
    shares->setRange(0, 100);
    shares->setLabelFormat(QStringLiteral("%d%%"));
    chart.addAxis(shares, Qt::AlignBottom);
    bars->attachAxis(shares);
    return legend;
}

void ChartView::connectPart(QBarSet& set, int seriesIndex, int category, double whole) {
    QBarSet* part = &set;
    QObject::connect(
        part, &QBarSet::hovered, m_view, [this, part, seriesIndex, category, whole](bool on, int) {
            if (!on || !attached()) {
                QToolTip::hideText();
                return;
            }
            const auto at = static_cast<std::size_t>(category);
            const double value = m_chart.series()[static_cast<std::size_t>(seriesIndex)].values[at];
            QToolTip::showText(QCursor::pos(), QStringLiteral("%1 — %2: %3 (%4)")
                                                   .arg(toQString(m_chart.categories()[at]), part->label())
                                                   .arg(static_cast<qlonglong>(value))
                                                   .arg(shareText(value, whole)));
        });
    QObject::connect(part, &QBarSet::clicked, m_view, [this, seriesIndex, category](int) {
        if (!attached())
            return;
        ui::Chart* model = &m_chart;
        formView().skin().application().dispatch(
            [model, category, seriesIndex] { model->chooseBar(category, seriesIndex); });
    });
}

QString ChartView::legendText(const ui::Chart& model) {
    // A line per scale; each entry, a colour mark and the answer's name, stays whole on its line, and a long
    // line breaks between entries.
    QStringList lines;
    for (const auto& line : model.legendLines()) {
        QStringList entries;
        for (const auto& entry : line)
            entries << QStringLiteral(
                           "<span style=\"white-space:nowrap\"><span style=\"color:%1\">&#9632;</span>"
                           "&nbsp;%2</span>")
                           .arg(toneColor(entry.tone).name(), toQString(entry.name).toHtmlEscaped());
        lines << entries.join(QStringLiteral(" &nbsp;&nbsp; "));
    }
    return lines.join(QStringLiteral("<br>"));
}

} // namespace pqv::skin
