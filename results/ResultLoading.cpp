// The results from the server: the counts into the grid, the chart and the status line, and the
// observations of the chosen indicator and answer.
#include "results/TfrmResultPesq.h"

#include "data/SurveyStatus.h"
#include "filter/CriaFiltroPesqSatisf.h"
#include "module/FiltroQuery.h"
#include "results/ChartSeries.h"
#include "results/ResultServerCall.h"
#include "results/ResultTrendPage.h"
#include "results/ResultUnitState.h"
#include "rpc/PacketVariant.h"
#include "server/SurveyServer.h"
#include "toolkit/ui/ModalResult.h"
#include "toolkit/ui/ShareText.h"

namespace pqv::results {

namespace {

// One takes the singular and every other count the plural, zero included: "1 fechado", "0
// fechados".
std::string countText(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

void TfrmResultPesq::sbtFiltroClick(ui::Control&) {
    filterBranch();
}

// Takes the branch from the screen into the filter record, opens the dialog and loads the results
// again. The dialog's outcome is returned for the caller and does not decide whether to load.
int TfrmResultPesq::filterBranch() {
    // A code the panel refuses does not reach the dialog.
    branchPanel().Vd_Filial();
    module::TFiltro& filtro = resultUnit().Filtro;
    filtro.CdFilial = medCdFilial.text();
    // The dialog works on this unit's own state, so the survey screen's filter dialog and lists
    // are not touched.
    const int outcome = filter::CriaFiltroPesqSatisf(filtro, resultUnit().filterUnit);
    // Also after a cancel: the results come again with the criteria as they were.
    DadosResultado();
    return outcome;
}

bool TfrmResultPesq::branchPanelLeft() {
    branchPanel().Vd_Filial();
    // The results on screen are those of this branch: nothing to filter, the user goes on to them.
    const bool shown = cdsResultado.active() && resultUnit().Filtro.CdFilial == medCdFilial.text();
    if (!shown)
        filterBranch();
    // A cancelled dialog has shown the results of the criteria as they were: the focus goes on as well.
    return true;
}

// The first activation loads the results without opening the dialog and reports Ok, as if the
// criteria had been accepted.
int TfrmResultPesq::filterAtFirstActivation(bool) {
    DadosResultado();
    return ui::ModalResult::Ok;
}

void TfrmResultPesq::sbtVerificarClick(ui::Control&) {
    DadosResultado();
}

void TfrmResultPesq::dropBranchData() {
    cdsResultado.close();
    cdsSituacao.close();
    m_answered.clear();
    m_chartIndicators.clear();
    m_chartAnswers.clear();
    chtResultado.clear();
    trendPage().drop();
    lblSituacoes.setCaption("");
    // No row: the observations are emptied.
    DadosObservacao();
}

void TfrmResultPesq::switchCommandsOff() {
    for (ui::SpeedButton* button : { &sbtFiltro, &sbtExportar, &sbtImprimir, &sbtProcurar, &sbtVerificar })
        button->setEnabled(false);
}

void TfrmResultPesq::DadosResultado() {
    branchPanel().Vd_Filial();
    // The branch passed: the filter command is on again.
    sbtFiltro.setEnabled(true);
    module::TFiltro& filtro = resultUnit().Filtro;
    filtro.CdFilial = medCdFilial.text();
    const rpc::VariantArray value =
        askServer([&] {
            return surveyServer().GetResultadoPesq(module::quoteQuery(filtro, module::statusString(filtro)));
        }).toArray();
    data::Packet answers = rpc::PacketVariant::toPacket(value.at(0));
    // The shares need each indicator's answered surveys before the rows are shown.
    m_answered.clear();
    for (std::size_t row = 0; row < answers.rowCount(); ++row)
        m_answered[answers.value(row, "CDINSPECAO").text()] += answers.value(row, "QTRESPOSTA").integer();
    m_loading = true;
    try {
        cdsResultado.setData(std::move(answers));
        cdsSituacao.setData(rpc::PacketVariant::toPacket(value.at(1)));
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
    fillChart();
    showStatusCounts();
    trendPage().resultsLoaded();
    DadosObservacao();
}

void TfrmResultPesq::cdsResultadoCalcFields(data::DataSet& dataSet) {
    const auto answered = m_answered.find(dataSet.fieldByName("CDINSPECAO").asString());
    const std::int64_t count = dataSet.fieldByName("QTRESPOSTA").asInteger();
    dataSet.fieldByName("PCRESPOSTA")
        .setAsString(answered == m_answered.end() || answered->second == 0
                         ? std::string()
                         : ui::shareText(count, answered->second));
}

// Groups the grid's rows into indicators and hands them to chartParts. Rows are read by number, so
// the current row stays where it is.
void TfrmResultPesq::fillChart() {
    std::vector<IndicatorCounts> indicators;
    for (int row = 1; row <= cdsResultado.recordCount(); ++row) {
        const auto text = [&](const char* field) {
            return cdsResultado.valueAt(row, cdsResultado.fieldByName(field)).text();
        };
        // Only the last group is compared, so the rows of one indicator must stand together; a key
        // that came back later would start a second bar.
        if (indicators.empty() || indicators.back().key != text("CDINSPECAO"))
            indicators.push_back({ text("CDINSPECAO"), text("NMINSPECAO"), {} });
        // A row without an answer code still makes its indicator's bar, but adds no answer to it.
        if (!text("CDRESPINSPEC").empty())
            indicators.back().answers.push_back(
                { text("CDRESPINSPEC"), text("NMRESPINSPEC"),
                  cdsResultado.valueAt(row, cdsResultado.fieldByName("QTRESPOSTA")).integer() });
    }
    ChartParts parts = chartParts(indicators);
    // Kept in the chart's own order, so that chtResultadoChooseBar can turn a position back into
    // codes.
    m_chartIndicators = std::move(parts.indicatorKeys);
    m_chartAnswers = std::move(parts.answerCodes);
    chtResultado.setData(std::move(parts.categories), std::move(parts.series));
}

void TfrmResultPesq::showStatusCounts() {
    std::int64_t notStarted = 0, pending = 0, closed = 0, concluded = 0;
    for (int row = 1; row <= cdsSituacao.recordCount(); ++row) {
        const std::string status = cdsSituacao.valueAt(row, cdsSituacao.fieldByName("IDSTATUSAUDI")).text();
        const std::int64_t count = cdsSituacao.valueAt(row, cdsSituacao.fieldByName("QTORCAMENTO")).integer();
        if (status == data::SurveyStatus::NotStarted)
            notStarted = count;
        else if (status == data::SurveyStatus::Pending)
            pending = count;
        else if (status == data::SurveyStatus::Closed)
            closed = count;
        else if (status == data::SurveyStatus::Concluded)
            concluded = count;
    }
    // The counts are of the quotes the criteria ask for: a status they leave out would always count 0
    // (concluded surveys, which no criterion of the filter dialog asks for), so it is not named.
    const module::TFiltro& filtro = resultUnit().Filtro;
    std::vector<std::string> counts;
    if (filtro.Pendente) {
        counts.push_back(countText(notStarted, "não iniciado", "não iniciados"));
        counts.push_back(countText(pending, "pendente", "pendentes"));
    }
    if (filtro.Fechada)
        counts.push_back(countText(closed, "fechado", "fechados"));
    if (filtro.Concluida)
        counts.push_back(countText(concluded, "concluído", "concluídos"));
    std::string caption = "Orçamentos: ";
    for (std::size_t k = 0; k < counts.size(); ++k)
        caption += (k > 0 ? ", " : "") + counts[k];
    lblSituacoes.setCaption(caption + ".");
}

void TfrmResultPesq::cdsResultadoAfterScroll(data::DataSet&) {
    if (!m_loading)
        DadosObservacao();
}

void TfrmResultPesq::DadosObservacao() {
    if (!cdsResultado.active() || cdsResultado.isEmpty() ||
        cdsResultado.fieldByName("CDRESPINSPEC").asString().empty()) {
        cdsObservacao.createDataSet();
        m_observationsShown = {};
        lblObservacoes.setCaption(observationsCaption());
        return;
    }
    const module::TFiltro& filtro = resultUnit().Filtro;
    const std::string indicator = cdsResultado.fieldByName("CDINSPECAO").asString();
    const std::string answer = cdsResultado.fieldByName("CDRESPINSPEC").asString();
    const rpc::VariantArray value =
        askServer([&] {
            return surveyServer().GetObservacoesPesq(module::quoteQuery(filtro, module::statusString(filtro)),
                                                     indicator, answer);
        }).toArray();
    cdsObservacao.setData(rpc::PacketVariant::toPacket(value.at(0)));
    m_observationsShown = { cdsResultado.fieldByName("NMINSPECAO").asString(),
                            cdsResultado.fieldByName("NMRESPINSPEC").asString(), value.at(1).toBool() };
    lblObservacoes.setCaption(observationsCaption());
}

std::string TfrmResultPesq::observationsCaption() const {
    if (m_observationsShown.indicator.empty())
        return "Respostas e observações";
    std::string caption =
        "Respostas e observações: " + m_observationsShown.indicator + " — " + m_observationsShown.answer;
    if (m_observationsShown.more)
        caption += " (as " + std::to_string(cdsObservacao.recordCount()) + " mais recentes)";
    return caption;
}

// Turns a chosen bar segment into the grid row of its indicator and answer. The answer codes are
// indexed by series first and by category second; at() throws for a position outside the lists.
void TfrmResultPesq::chtResultadoChooseBar(ui::Chart&, int category, int series) {
    const std::string& indicator = m_chartIndicators.at(static_cast<std::size_t>(category));
    const std::string& answer =
        m_chartAnswers.at(static_cast<std::size_t>(series)).at(static_cast<std::size_t>(category));
    // The series has no part in this bar, so there is no row to go to.
    if (answer.empty())
        return;
    // The row is found without moving through the others, so that only its observations are read.
    const data::Field& indicatorField = cdsResultado.fieldByName("CDINSPECAO");
    const data::Field& answerField = cdsResultado.fieldByName("CDRESPINSPEC");
    for (int row = 1; row <= cdsResultado.recordCount(); ++row)
        if (cdsResultado.valueAt(row, indicatorField).text() == indicator &&
            cdsResultado.valueAt(row, answerField).text() == answer) {
            // moveBy takes a distance: from row 2 to row 5 it is 3. The move then brings the
            // observations through cdsResultadoAfterScroll.
            cdsResultado.moveBy(row - cdsResultado.recNo());
            return;
        }
}

} // namespace pqv::results
