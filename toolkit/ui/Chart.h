#pragma once

#include "toolkit/ui/Control.h"

#include <functional>
#include <string>
#include <vector>

namespace pqv::ui {

// A chart of horizontal 100% stacked bars: one bar per category (top to bottom in order), each divided
// among the series in series order by its values. The model holds the categories and the series; the
// skin draws them (a legend with one entry per series, the value on hover) and reports the choice of a
// bar's part through chooseBar(), inside the application's dispatch.
class Chart : public Control {
public:
    struct Series {
        std::string name;
        // The colour's place on the scale from the first answer of a scale (0) to the last (1).
        double shade = 0;
        // One value per category; 0 where the series has no part in that bar.
        std::vector<double> values;

        bool operator==(const Series&) const = default;
    };

    Chart() { setTabStop(false); }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::vector<std::string>& categories() const { return m_categories; }
    const std::vector<Series>& series() const { return m_series; }
    // Replaces what the chart shows; every series must have one value per category.
    void setData(std::vector<std::string> categories, std::vector<Series> series);
    void clear() { setData({}, {}); }

    // The user chose the part of series `series` in the bar of category `category`: runs onChooseBar.
    // Raises std::out_of_range for a part the chart does not have.
    void chooseBar(int category, int series);
    std::function<void(Chart& sender, int category, int series)> onChooseBar;

private:
    std::string m_title;
    std::vector<std::string> m_categories;
    std::vector<Series> m_series;
};

} // namespace pqv::ui
