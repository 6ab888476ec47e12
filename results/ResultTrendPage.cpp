/*
 * Builds the trend page's controls and keeps its list and chart in step with the counts on the
 * results form. Loading the counts yields the indicators' scales; load() joins these with the
 * server's monthly figures into one table, and both the list and the chart are drawn from that
 * table. Clicks in the list or on the buttons only change the set of hidden keys and redraw,
 * without asking the server. The scales must therefore be rebuilt before the trend is read, and
 * the table replaced before list and chart are filled.
 */
#include "results/ResultTrendPage.h"

#include "module/FiltroQuery.h"
#include "results/ResultServerCall.h"
#include "results/ResultUnitState.h"
#include "results/TfrmResultPesq.h"
#include "rpc/PacketVariant.h"
#include "server/SurveyServer.h"
#include "toolkit/ui/Button.h"
#include "toolkit/ui/CheckListBox.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/LineChart.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/ShareText.h"
#include "toolkit/ui/TabSheet.h"

namespace pqv::results {

namespace {

std::string surveysText(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " pesquisa respondida" : " pesquisas respondidas");
}

} // namespace

ResultTrendPage::ResultTrendPage(TfrmResultPesq& form)
    : m_form(form)
    , m_page(form.create<ui::TabSheet>("tshEvolucao"))
    , m_indicatorPanel(form.create<ui::Panel>("panEvolucaoIndicadores"))
    , m_indicatorLabel(form.create<ui::Label>("lblEvolucaoIndicadores"))
    , m_indicators(form.create<ui::CheckListBox>("clbIndicadores"))
    , m_buttonPanel(form.create<ui::Panel>("panEvolucaoBotoes"))
    , m_allButton(form.create<ui::Button>("btnTodosIndicadores"))
    , m_noneButton(form.create<ui::Button>("btnNenhumIndicador"))
    , m_chart(form.create<ui::LineChart>("chtEvolucao")) {
    m_page.setParent(&form.pgcPadrao);
    m_page.setCaption("Evolução");
    m_page.setImageIndex(2);

    // The indicators at the left, the chart in the rest.
    m_indicatorPanel.setParent(&m_page);
    m_indicatorPanel.setAlign(ui::Align::Left);
    m_indicatorPanel.setBounds({ 0, 0, 250, 300 });
    m_indicatorLabel.setParent(&m_indicatorPanel);
    m_indicatorLabel.setAlign(ui::Align::Top);
    m_indicatorLabel.setBounds({ 0, 0, 250, 18 });
    m_indicatorLabel.setCaption("Indicadores no gráfico");
    m_indicatorLabel.setFocusControl(&m_indicators);
    m_buttonPanel.setParent(&m_indicatorPanel);
    m_buttonPanel.setAlign(ui::Align::Bottom);
    m_buttonPanel.setBounds({ 0, 270, 250, 30 });
    m_allButton.setParent(&m_buttonPanel);
    m_allButton.setBounds({ 4, 3, 90, 24 });
    m_allButton.setCaption("Todos");
    m_allButton.onClick = [this](ui::Control& sender) {
        btnTodosIndicadoresClick(sender);
    };
    m_noneButton.setParent(&m_buttonPanel);
    m_noneButton.setBounds({ 100, 3, 90, 24 });
    m_noneButton.setCaption("Nenhum");
    m_noneButton.onClick = [this](ui::Control& sender) {
        btnNenhumIndicadorClick(sender);
    };
    m_indicators.setParent(&m_indicatorPanel);
    m_indicators.setAlign(ui::Align::Client);
    m_indicators.onClickCheck = [this](ui::CheckListBox& sender, int index) {
        clbIndicadoresClickCheck(sender, index);
    };

    m_chart.setParent(&m_page);
    m_chart.setAlign(ui::Align::Client);
    m_chart.setTitle("Respostas favoráveis por mês do evento");
    m_chart.setCountsTitle("Pesquisas respondidas por mês");
    m_chart.setNote(favourableRuleText);

    // Showing the page reads the trend; a handler set before keeps running first.
    auto previous = std::move(form.pgcPadrao.onChange);
    form.pgcPadrao.onChange = [this, previous = std::move(previous)](ui::Control& sender) {
        if (previous)
            previous(sender);
        pgcPadraoChange(sender);
    };
}

// Rebuilds the scales from the rows of the counts, reading them by row number so that the current
// row does not move and no observations are asked for.
void ResultTrendPage::resultsLoaded() {
    m_scales.clear();
    data::DataSet& counts = m_form.cdsResultado;
    const data::Field& indicator = counts.fieldByName("CDINSPECAO");
    const data::Field& name = counts.fieldByName("NMINSPECAO");
    const data::Field& answer = counts.fieldByName("CDRESPINSPEC");
    for (int row = 1; row <= counts.recordCount(); ++row) {
        const std::string key = counts.valueAt(row, indicator).text();
        // A new scale starts whenever the key differs from the row before, so the rows of an
        // indicator must be adjacent. Rows A/1, A/2 and B without an answer give A the codes 1 and
        // 2, and B an empty scale.
        if (m_scales.empty() || m_scales.back().key != key)
            m_scales.push_back({ key, counts.valueAt(row, name).text(), {} });
        const std::string code = counts.valueAt(row, answer).text();
        if (!code.empty())
            m_scales.back().answerCodes.push_back(code);
    }
    // What was shown belongs to the counts before: nothing is left to choose until the trend is read.
    m_loaded = false;
    // The empty table has to be in place before both fills, which then clear the list and the
    // chart.
    m_table = {};
    fillList();
    fillChart();
    if (m_form.pgcPadrao.activePage() == &m_page)
        load();
}

// The hidden keys are left alone, so the user's choice holds again when another branch is loaded.
void ResultTrendPage::drop() {
    m_scales.clear();
    m_table = {};
    m_loaded = false;
    m_indicators.setItems({});
    m_chart.clear();
}

void ResultTrendPage::load() {
    // Without scales there are no indicators to draw, either because nothing was loaded or because
    // the result had no rows, and the server is not asked.
    if (m_loaded || m_scales.empty())
        return;
    const module::TFiltro& filtro = resultUnit().Filtro;
    const rpc::VariantArray value = askServer([&] {
                                        return m_form.surveyServer().GetEvolucaoPesq(
                                            module::quoteQuery(filtro, module::statusString(filtro)));
                                    }).toArray();
    m_table = trendTable(m_scales, rpc::PacketVariant::toPacket(value.at(0)),
                         rpc::PacketVariant::toPacket(value.at(1)));
    // Set only after the call and the conversion succeeded: if either throws, the flag stays false
    // and the next showing of the page tries again.
    m_loaded = true;
    fillList();
    fillChart();
}

// Gives positions in m_table.lines, not keys, so they hold only until the table is replaced.
std::vector<std::size_t> ResultTrendPage::chosenLines() const {
    std::vector<std::size_t> chosen;
    for (std::size_t line = 0; line < m_table.lines.size(); ++line)
        if (!m_hidden.count(m_table.lines[line].key))
            chosen.push_back(line);
    return chosen;
}

void ResultTrendPage::pgcPadraoChange(ui::Control&) {
    if (m_form.pgcPadrao.activePage() == &m_page)
        load();
}

// The list already shows the new mark when this runs, so only the chart is redrawn.
void ResultTrendPage::clbIndicadoresClickCheck(ui::CheckListBox& sender, int index) {
    // List items and table lines share their order, which makes the item's index the line's index;
    // at() throws if the two ever differ in length.
    const std::string& key = m_table.lines.at(static_cast<std::size_t>(index)).key;
    if (sender.checked(index))
        m_hidden.erase(key);
    else
        m_hidden.insert(key);
    fillChart();
}

// Only keys in the present table are shown again. An indicator hidden earlier but absent from
// these results stays hidden when it comes back.
void ResultTrendPage::btnTodosIndicadoresClick(ui::Control&) {
    for (const auto& line : m_table.lines)
        m_hidden.erase(line.key);
    fillList();
    fillChart();
}

void ResultTrendPage::btnNenhumIndicadorClick(ui::Control&) {
    for (const auto& line : m_table.lines)
        m_hidden.insert(line.key);
    fillList();
    fillChart();
}

// The items are replaced first and then marked from m_hidden, which holds the choice; the marks in
// the list are just its picture.
void ResultTrendPage::fillList() {
    std::vector<std::string> names;
    for (const auto& line : m_table.lines)
        names.push_back(line.name);
    m_indicators.setItems(std::move(names));
    for (std::size_t line = 0; line < m_table.lines.size(); ++line)
        m_indicators.setChecked(static_cast<int>(line), !m_hidden.count(m_table.lines[line].key));
}

void ResultTrendPage::fillChart() {
    std::vector<std::string> months;
    for (const std::string& month : m_table.months)
        months.push_back(monthName(month));
    std::vector<ui::LineChart::Series> series;
    for (const std::size_t line : chosenLines()) {
        const TrendTable::Line& shares = m_table.lines[line];
        ui::LineChart::Series one { shares.name, {} };
        // Each line's months and the table's survey counts run parallel to the month list, so one
        // index serves all three.
        for (std::size_t month = 0; month < months.size(); ++month) {
            const auto& share = shares.months[month];
            if (!share) {
                // A month without a share gets an empty point instead of being skipped, otherwise
                // the later points would slide to earlier months. It is not a share of zero.
                one.points.emplace_back();
                continue;
            }
            // The text carries the figures behind the share: 3 favourable out of 4 answered ends
            // in "(3 de 4)".
            one.points.push_back(ui::LineChart::Point {
                share->share(), shares.name + " — " + months[month] + ": " +
                                    ui::shareText(share->favourable, share->answered) + " favoráveis (" +
                                    std::to_string(share->favourable) + " de " +
                                    std::to_string(share->answered) + ")" });
        }
        series.push_back(std::move(one));
    }
    std::vector<ui::LineChart::Count> counts;
    // Survey counts come from the whole table, so hiding indicators does not change them.
    for (std::size_t month = 0; month < months.size(); ++month)
        counts.push_back(
            { m_table.surveys[month], months[month] + ": " + surveysText(m_table.surveys[month]) });
    // The month names are moved away here, so this must stay after the loops that use them.
    m_chart.setData(std::move(months), std::move(series), std::move(counts));
}

} // namespace pqv::results
