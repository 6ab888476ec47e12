/*
 * Replaces the chart's data as a whole and checks the indices of a chosen part before the handler
 * hears of them.
 */
#include "toolkit/ui/Chart.h"

#include <stdexcept>

namespace pqv::ui {

void Chart::setTitle(std::string title) {
    m_title = std::move(title);
    notifyChanged(ControlChange::Caption);
}

void Chart::setData(std::vector<std::string> categories, std::vector<Series> series) {
    // Every series is checked before anything is stored, so a failure leaves the old data in
    // place. Three categories with a series of two values raise; no categories and no series pass,
    // which clear() relies on.
    for (const auto& one : series)
        if (one.values.size() != categories.size())
            throw std::invalid_argument("A série \"" + one.name + "\" do gráfico " + name() + " tem " +
                                        std::to_string(one.values.size()) + " valores para " +
                                        std::to_string(categories.size()) + " barras.");
    m_categories = std::move(categories);
    m_series = std::move(series);
    notifyChanged(ControlChange::Rows);
}

void Chart::chooseBar(int category, int series) {
    // Indices start at 0, so with three categories 2 is the last valid one. An empty chart rejects
    // every choice.
    if (category < 0 || category >= static_cast<int>(m_categories.size()) || series < 0 ||
        series >= static_cast<int>(m_series.size()))
        throw std::out_of_range("O gráfico " + name() + " não tem a barra " + std::to_string(category) +
                                ", série " + std::to_string(series) + ".");
    if (onChooseBar)
        onChooseBar(*this, category, series);
}

} // namespace pqv::ui
