#pragma once

#include "skin/qt/ControlView.h"

class QChart;
class QChartView;
class QLabel;
class QString;

namespace pqv::ui {
class LineChart;
}

namespace pqv::skin {

// A chart of lines drawn with Qt Charts: the model's categories along the bottom, one line per series with
// a gap where it has no point (each unbroken run is a line of its own, with its points marked, so that a
// lone month still shows), the shares from 0% to 100%; under it the counts as bars, then a legend that
// wraps and the model's note. Hovering a point or a bar shows the model's text for it.
class LineChartView : public ControlView {
public:
    LineChartView(FormView& form, ui::LineChart& chart);

    // Fills the two charts from the model, as the view shows them, and returns the legend's text (rich
    // text); the printed report draws its pictures with it too. Without a view (a picture), nothing
    // answers the mouse.
    static QString fill(const ui::LineChart& model, QChart& lines, QChart& counts,
                        LineChartView* view = nullptr);

protected:
    void syncCaption() override;
    void syncRows() override;

private:
    ui::LineChart& m_chart;
    QChartView* m_lines;
    QChartView* m_counts;
    QLabel* m_legend;
    QLabel* m_note;
};

} // namespace pqv::skin
