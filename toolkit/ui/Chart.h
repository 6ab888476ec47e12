#pragma once

#include "toolkit/ui/Control.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pqv::ui {

// A chart of horizontal 100% stacked bars: one bar per category (top to bottom in order), each divided
// among the series in series order by its values. Each part of a bar has its own colour, so that the
// answers of every bar go from green to red in their own scale's order, whatever other bars put there.
// The model holds the categories and the series; the skin draws them (a legend line per scale, the value
// on hover) and reports the choice of a bar's part through chooseBar(), inside the application's dispatch.
class Chart : public Control {
public:
    // The colour of a part: its place on its bar's scale from the first answer (0, green) to the last
    // (1, red), or neutral (grey) for an answer that is no judgement ("Não se aplica").
    struct Tone {
        double shade = 0;
        bool neutral = false;

        static Tone at(double shade) { return { shade, false }; }
        static Tone none() { return { 0, true }; }
        bool operator==(const Tone&) const = default;
    };

    struct Series {
        std::string name;
        // One value per category; 0 where the series has no part in that bar.
        std::vector<double> values;
        // One per category: the colour of the series' part in that bar, nothing where it has no part.
        std::vector<std::optional<Tone>> tones;

        bool operator==(const Series&) const = default;
    };

    // An entry of the legend: an answer and its colour.
    struct LegendEntry {
        std::string name;
        Tone tone;
        bool operator==(const LegendEntry&) const = default;
    };

    Chart() { setTabStop(false); }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::vector<std::string>& categories() const { return m_categories; }
    const std::vector<Series>& series() const { return m_series; }
    // Replaces what the chart shows; every series must have one value and one tone per category.
    void setData(std::vector<std::string> categories, std::vector<Series> series);
    void clear() { setData({}, {}); }

    // The legend: one line per scale, that is per different sequence of parts (names and colours) that a
    // bar has, in the order the bars first show them; a bar without parts adds none.
    std::vector<std::vector<LegendEntry>> legendLines() const;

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
