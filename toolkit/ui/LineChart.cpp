/*
 * Keeps the texts and data of the chart and sends a change notice after each replacement: Caption
 * for the three texts, Rows for the data. The texts are taken as given, while the data must pass
 * its size checks first.
 */
#include "toolkit/ui/LineChart.h"

#include <stdexcept>

namespace pqv::ui {

void LineChart::setTitle(std::string title) {
    m_title = std::move(title);
    notifyChanged(ControlChange::Caption);
}

void LineChart::setCountsTitle(std::string title) {
    m_countsTitle = std::move(title);
    notifyChanged(ControlChange::Caption);
}

void LineChart::setNote(std::string note) {
    m_note = std::move(note);
    notifyChanged(ControlChange::Caption);
}

void LineChart::setData(std::vector<std::string> categories, std::vector<Series> series,
                        std::vector<Count> counts) {
    // A gap counts as an entry: with 3 categories, a series needs 3 points even if one is empty.
    for (const auto& one : series)
        if (one.points.size() != categories.size())
            throw std::invalid_argument("A série \"" + one.name + "\" do gráfico " + name() + " tem " +
                                        std::to_string(one.points.size()) + " pontos para " +
                                        std::to_string(categories.size()) + " categorias.");
    if (counts.size() != categories.size())
        throw std::invalid_argument("O gráfico " + name() + " tem " + std::to_string(counts.size()) +
                                    " contagens para " + std::to_string(categories.size()) + " categorias.");
    // Assigned only after both checks, so a call that throws leaves the earlier data whole and
    // sends no notice.
    m_categories = std::move(categories);
    m_series = std::move(series);
    m_counts = std::move(counts);
    notifyChanged(ControlChange::Rows);
}

} // namespace pqv::ui
