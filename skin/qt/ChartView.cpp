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

// Green for the first answer of a scale, through yellow, to red for the last.
QColor shadeColor(double shade) {
    return QColor::fromHsvF(static_cast<float>((1.0 - shade) * 120.0 / 360.0), 0.65f, 0.85f);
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
    auto* box = new QWidget;
    box->setAutoFillBackground(true);
    QPalette ground = box->palette();
    ground.setColor(QPalette::Window, Qt::white);
    box->setPalette(ground);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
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
    fillLegend();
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

void ChartView::fillLegend() {
    // Each entry, a colour mark and the answer's name, stays whole on its line; lines break between entries.
    QStringList entries;
    if (!m_chart.categories().empty()) {
        for (const auto& series : m_chart.series())
            entries << QStringLiteral(
                           "<span style=\"white-space:nowrap\"><span style=\"color:%1\">&#9632;</span>"
                           "&nbsp;%2</span>")
                           .arg(shadeColor(series.shade).name(), toQString(series.name).toHtmlEscaped());
    }
    m_legend->setText(entries.join(QStringLiteral(" &nbsp;&nbsp; ")));
    m_legend->setVisible(!entries.isEmpty());
}

} // namespace pqv::skin
