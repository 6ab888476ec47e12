/*
 * Keeps the chart's categories and series, derives the legend from them and passes a chosen part
 * on to the handler. Series and categories are matched by index, so their lengths must agree.
 */
#include "toolkit/ui/Chart.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::ui {

void Chart::setTitle(std::string title) {
    m_title = std::move(title);
    notifyChanged(ControlChange::Caption);
}

void Chart::setData(std::vector<std::string> categories, std::vector<Series> series) {
    // Every series is checked before either member changes, so a throw leaves the old data whole,
    // and legendLines() can index tones by category.
    for (const auto& one : series)
        if (one.values.size() != categories.size() || one.tones.size() != categories.size())
            throw std::invalid_argument("A série \"" + one.name + "\" do gráfico " + name() + " tem " +
                                        std::to_string(one.values.size()) + " valores e " +
                                        std::to_string(one.tones.size()) + " cores para " +
                                        std::to_string(categories.size()) + " barras.");
    m_categories = std::move(categories);
    m_series = std::move(series);
    notifyChanged(ControlChange::Rows);
}

std::vector<std::vector<Chart::LegendEntry>> Chart::legendLines() const {
    std::vector<std::vector<LegendEntry>> lines;
    for (std::size_t c = 0; c < m_categories.size(); ++c) {
        std::vector<LegendEntry> line;
        for (const Series& one : m_series)
            if (one.tones[c])
                line.push_back({ one.name, *one.tones[c] });
        // Bars with the parts Sim and Não, again Sim and Não, then only Sim give two lines: the
        // second equals the first and is dropped.
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(std::move(line));
    }
    return lines;
}

void Chart::chooseBar(int category, int series) {
    if (category < 0 || category >= static_cast<int>(m_categories.size()) || series < 0 ||
        series >= static_cast<int>(m_series.size()))
        throw std::out_of_range("O gráfico " + name() + " não tem a barra " + std::to_string(category) +
                                ", série " + std::to_string(series) + ".");
    if (onChooseBar)
        onChooseBar(*this, category, series);
}

} // namespace pqv::ui
