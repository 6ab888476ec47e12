#pragma once

#include "toolkit/ui/Control.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pqv::ui {

// A chart of lines over categories in order (months, say): one line per series, a share from 0 to 1 at
// each category where the series has a point and a gap where it has none; under it one count per
// category (a bar each), and a note below both. The model holds the points with the texts the user reads
// on them; the skin draws them and shows the text of the point or bar under the mouse.
class LineChart : public Control {
public:
    struct Point {
        double share = 0; // from 0 to 1
        std::string text; // what the user reads on it

        bool operator==(const Point&) const = default;
    };
    struct Series {
        std::string name;
        // One per category; nothing where the series has no point (a gap in its line).
        std::vector<std::optional<Point>> points;

        bool operator==(const Series&) const = default;
    };
    struct Count {
        std::int64_t value = 0;
        std::string text;

        bool operator==(const Count&) const = default;
    };

    LineChart() { setTabStop(false); }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    // What the counts under the lines count ("Pesquisas respondidas").
    const std::string& countsTitle() const { return m_countsTitle; }
    void setCountsTitle(std::string title);
    // The text under the chart (how the shares are reckoned).
    const std::string& note() const { return m_note; }
    void setNote(std::string note);

    const std::vector<std::string>& categories() const { return m_categories; }
    const std::vector<Series>& series() const { return m_series; }
    const std::vector<Count>& counts() const { return m_counts; }
    // Replaces what the chart shows; every series has one point (or none) per category, and there is one
    // count per category. Raises std::invalid_argument otherwise.
    void setData(std::vector<std::string> categories, std::vector<Series> series, std::vector<Count> counts);
    void clear() { setData({}, {}, {}); }

private:
    std::string m_title;
    std::string m_countsTitle;
    std::string m_note;
    std::vector<std::string> m_categories;
    std::vector<Series> m_series;
    std::vector<Count> m_counts;
};

} // namespace pqv::ui
