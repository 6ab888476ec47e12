#include "skin/qt/ChartView.h"

#include "skin/qt/FormView.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHorizontalPercentBarSeries>
#include <QLegend>
#include <QToolTip>
#include <QValueAxis>

#include <cstdio>

namespace pqv::skin {

namespace {

// Green for the first answer of a scale, through yellow, to red for the last.
QColor shadeColor(double shade) {
    return QColor::fromHsvF(static_cast<float>((1.0 - shade) * 120.0 / 360.0), 0.65f, 0.85f);
}

QString shareText(double part, double whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", whole > 0 ? part * 100.0 / whole : 0.0);
    QString shown = QString::fromUtf8(text);
    shown.replace(QLatin1Char('.'), QLatin1Char(','));
    return shown;
}

} // namespace

ChartView::ChartView(FormView& form, ui::Chart& chart)
    : ControlView(form, chart)
    , m_chart(chart)
    , m_view(new QChartView) {
    m_view->setRenderHint(QPainter::Antialiasing);
    QLegend* legend = m_view->chart()->legend();
    legend->setAlignment(Qt::AlignBottom);
    legend->setShowToolTips(true);
    QFont small = legend->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    legend->setFont(small);
    m_view->chart()->setMargins(QMargins(4, 4, 4, 4));
    setWidget(m_view);
}

void ChartView::syncCaption() {
    m_view->chart()->setTitle(toQString(m_chart.title()));
}

void ChartView::syncRows() {
    QChart* chart = m_view->chart();
    chart->removeAllSeries();
    // A removed axis is the caller's again.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    if (m_chart.categories().empty())
        return;

    const auto& categories = m_chart.categories();
    std::vector<double> totals(categories.size(), 0);
    for (const auto& series : m_chart.series())
        for (std::size_t c = 0; c < categories.size(); ++c)
            totals[c] += series.values[c];

    // Qt draws the first category at the bottom: the bars go in reverse, so that the first is on top.
    const int last = static_cast<int>(categories.size()) - 1;
    auto* bars = new QHorizontalPercentBarSeries;
    for (std::size_t s = 0; s < m_chart.series().size(); ++s) {
        const auto& series = m_chart.series()[s];
        auto* set = new QBarSet(toQString(series.name));
        set->setColor(shadeColor(series.shade));
        set->setBorderColor(Qt::white);
        for (int c = last; c >= 0; --c)
            *set << series.values[static_cast<std::size_t>(c)];
        const int seriesIndex = static_cast<int>(s);
        QObject::connect(
            set, &QBarSet::hovered, m_view, [this, set, seriesIndex, totals, last](bool on, int index) {
                if (!on || !attached()) {
                    QToolTip::hideText();
                    return;
                }
                const auto category = static_cast<std::size_t>(last - index);
                const double value = m_chart.series()[static_cast<std::size_t>(seriesIndex)].values[category];
                QToolTip::showText(QCursor::pos(),
                                   QStringLiteral("%1 — %2: %3 (%4)")
                                       .arg(toQString(m_chart.categories()[category]), set->label())
                                       .arg(static_cast<qlonglong>(value))
                                       .arg(shareText(value, totals[category])));
            });
        QObject::connect(set, &QBarSet::clicked, m_view, [this, seriesIndex, last](int index) {
            if (!attached())
                return;
            ui::Chart* model = &m_chart;
            const int category = last - index;
            formView().skin().application().dispatch(
                [model, category, seriesIndex] { model->chooseBar(category, seriesIndex); });
        });
        bars->append(set);
    }
    chart->addSeries(bars);

    auto* names = new QBarCategoryAxis;
    names->setTruncateLabels(false);
    for (int c = last; c >= 0; --c)
        names->append(toQString(categories[static_cast<std::size_t>(c)]));
    chart->addAxis(names, Qt::AlignLeft);
    bars->attachAxis(names);
    auto* shares = new QValueAxis;
    shares->setRange(0, 100);
    shares->setLabelFormat(QStringLiteral("%d%%"));
    chart->addAxis(shares, Qt::AlignBottom);
    bars->attachAxis(shares);
}

} // namespace pqv::skin
