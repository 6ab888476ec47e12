#pragma once

#include "skin/qt/ControlView.h"

class QBarSet;
class QChart;
class QChartView;
class QLabel;
class QString;
class QVBoxLayout;
class QWidget;

namespace pqv::ui {
class Chart;
}

namespace pqv::skin {

// A chart of horizontal 100% stacked bars drawn with Qt Charts: the model's categories top to bottom, one
// bar set per series in its order, coloured from green (the first answer of a scale) to red (the last),
// a legend below, the series' value and share in a tool tip on hover. A click on a bar's part is the
// user's choice of it in the model. The legend is a text of its own under the chart, which wraps to as many
// lines as the answers' names need: Qt's legend keeps to one line and cuts the names short.
class ChartView : public ControlView {
public:
    ChartView(FormView& form, ui::Chart& chart);

    // Fills the chart with the model's bars, as the view shows them, and returns the legend's text (rich
    // text); the printed report draws its picture with it too. Without a view (a picture), nothing answers
    // the mouse.
    static QString fill(const ui::Chart& model, QChart& chart, ChartView* view = nullptr);
    static QString legendText(const ui::Chart& model);
    // The white ground of a chart and what stands under it, with its column layout (the charts' views).
    static QWidget* chartGround(QVBoxLayout*& layout);

protected:
    void syncCaption() override;
    void syncRows() override;

private:
    // A bar's part tells its value and share on hover, and a click on it is the user's choice.
    void connectPart(QBarSet& set, int seriesIndex, int category, double whole);

    ui::Chart& m_chart;
    QChartView* m_view;
    QLabel* m_legend;
};

} // namespace pqv::skin
