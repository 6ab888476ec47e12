#pragma once

#include "results/TrendShares.h"

#include <set>
#include <string>
#include <vector>

namespace pqv::ui {
class Button;
class CheckListBox;
class Control;
class Label;
class LineChart;
class Panel;
class TabSheet;
} // namespace pqv::ui

namespace pqv::results {

class TfrmResultPesq;

// The page "Evolução" of the results screen: for the screen's filter, per month of the event date, each
// indicator's share of favourable answers (TrendShares) as a line, for the indicators chosen in the list
// beside the chart (all at first), and the answered surveys of each month under the lines. The trend is
// read from the server (GetEvolucaoPesq) when the page is shown after the counts were loaded, once per
// loading; the choice of indicators stays across loadings.
class ResultTrendPage {
public:
    explicit ResultTrendPage(TfrmResultPesq& form);

    // The counts were loaded again: the indicators' scales come from them, and the trend is read again
    // now when the page is showing, else when it is shown next.
    void resultsLoaded();
    // The counts were dropped: the page is emptied.
    void drop();
    // Reads the trend when it was not read since the counts were loaded.
    void load();

    const TrendTable& table() const { return m_table; }
    // The lines of the indicators chosen in the list, in the list's order.
    std::vector<std::size_t> chosenLines() const;
    ui::LineChart& chart() const { return m_chart; }

    void pgcPadraoChange(ui::Control& sender);
    void clbIndicadoresClickCheck(ui::CheckListBox& sender, int index);
    void btnTodosIndicadoresClick(ui::Control& sender);
    void btnNenhumIndicadorClick(ui::Control& sender);

private:
    void fillList();
    void fillChart();

    TfrmResultPesq& m_form;
    ui::TabSheet& m_page;
    ui::Panel& m_indicatorPanel;
    ui::Label& m_indicatorLabel;
    ui::CheckListBox& m_indicators;
    ui::Panel& m_buttonPanel;
    ui::Button& m_allButton;
    ui::Button& m_noneButton;
    ui::LineChart& m_chart;

    std::vector<IndicatorScale> m_scales;
    TrendTable m_table;
    bool m_loaded = false;
    // The keys of the indicators taken off the chart by the user.
    std::set<std::string> m_hidden;
};

} // namespace pqv::results
