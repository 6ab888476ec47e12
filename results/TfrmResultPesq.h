#pragma once

#include "branch/BranchPanel.h"
#include "framework/TADOIBQuery.h"
#include "framework/TBtnPesquisa.h"
#include "framework/TNetConnection.h"
#include "framework/TfrmPadraoGrid.h"
#include "results/ResultWorkbook.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Chart.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/MaskEdit.h"
#include "toolkit/ui/MenuItem.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/Report.h"
#include "toolkit/ui/SpeedButton.h"
#include "toolkit/ui/TabSheet.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pqv::server {
class SurveyServer;
}

namespace pqv::results {

class ResultTrendPage;

// How the results form reaches the application server over its connection: by default the methods are
// called on the connection's server object; tests put a recording server in its place.
using ResultServerFactory = std::function<std::unique_ptr<server::SurveyServer>(framework::TNetConnection&)>;
void setResultServerFactory(ResultServerFactory factory);

// The "Resultados da Pesquisa" screen (PQV31410): for the branch and the criteria of its filter, how many
// surveys got each answer of each indicator, as a grid and as a chart of 100% stacked bars, the
// observations of the chosen indicator and answer, and the export of both tables to a workbook or a CSV.
// The branch is chosen in the branch panel (branch::BranchPanel), as on the survey screen.
class TfrmResultPesq : public framework::TfrmPadraoGrid, private branch::BranchPanel::Screen {
public:
    TfrmResultPesq();
    ~TfrmResultPesq() override;

    void FormCreate(ui::Form& sender) override;
    void FormClose(ui::Form& sender, ui::CloseAction& action) override;
    void netResultPesqBeforeConnect(framework::TNetConnection& sender);
    // The results are only read: no record command applies; re-read loads them again.
    void dtsPadraoStateChange(data::DataSource& sender) override;
    void sbtVerificarClick(ui::Control& sender) override;

    // The filter command: the filter dialog over the screen's own record, then the results.
    void sbtFiltroClick(ui::Control& sender);
    // Checks the branch in the panel, then loads the counts of Filtro for it from the server into the grid,
    // the chart and the status line, then the observations of the first row. A code the panel refuses
    // goes no further: its message is shown and the focus goes to the code field.
    void DadosResultado();

    // The branch panel's hooks. Entering the code field drops the counts, the chart, the status line and
    // the observations, and switches the commands off until the next filtering; leaving the panel runs
    // the filter command unless the results of the code field's branch are shown, and the focus goes
    // where the user moved it either way, a cancelled dialog included; the first activation shows the
    // results of the host's branch at once, without the dialog, whether or not the host fixes the branch.
    void dropBranchData() override;
    void switchCommandsOff() override;
    // The filter command's steps; returns the filter dialog's outcome.
    int filterBranch() override;
    bool branchPanelLeft() override;
    int filterAtFirstActivation(bool branchFixed) override;
    ui::Control& focusOutsidePanel() override { return dbgPadrao; }
    branch::BranchPanel& branchPanel() { return *m_branchPanel; }
    // The observations of the indicator and answer of the current grid row.
    void DadosObservacao();
    void chtResultadoChooseBar(ui::Chart& sender, int category, int series);
    void cdsResultadoAfterScroll(data::DataSet& dataSet);
    void cdsResultadoCalcFields(data::DataSet& dataSet);

    // Export of the grid and the observations, with the criteria above them, to the file chosen in the
    // save dialog: a workbook or a CSV, as the chosen file type says.
    void sbtExportarClick(ui::Control& sender);
    // What the export writes: the criteria and both tables as shown.
    ResultWorkbook workbook();

    // The print command: the report of what the screen shows in a print preview, from which the user
    // prints it or saves it as a PDF (ResultReport.cpp).
    void sbtImprimirClick(ui::Control& sender) override;
    // The report: the title, the branch and the criteria, the counts and shares, the chart, the trend, the
    // chosen answer's observations.
    ui::Report report();

    server::SurveyServer& surveyServer() const { return *m_surveyServer; }
    // The page "Evolução": the favourable shares month by month.
    ResultTrendPage& trendPage() const { return *m_trendPage; }

    ui::SpeedButton& sbtFiltro = create<ui::SpeedButton>("sbtFiltro");
    ui::SpeedButton& sbtExportar = create<ui::SpeedButton>("sbtExportar");
    ui::MenuItem& mnuFiltrar = create<ui::MenuItem>("mnuFiltrar");
    ui::MenuItem& mnuExportar = create<ui::MenuItem>("mnuExportar");

    // The branch panel, and the status counts at its right.
    ui::Panel& panFilial = create<ui::Panel>("panFilial");
    ui::Label& lblFilial = create<ui::Label>("lblFilial");
    ui::MaskEdit& medCdFilial = create<ui::MaskEdit>("medCdFilial");
    framework::TBtnPesquisa& btnFilial = create<framework::TBtnPesquisa>("btnFilial");
    ui::Edit& edtNmFilial = create<ui::Edit>("edtNmFilial");
    ui::Label& lblSituacoes = create<ui::Label>("lblSituacoes");

    // The pages: the counts (dbgPadrao on tshPadrao) and their chart; the observations below both.
    ui::TabSheet& tshGrafico = create<ui::TabSheet>("tshGrafico");
    ui::Chart& chtResultado = create<ui::Chart>("chtResultado");
    ui::Panel& panObservacoes = create<ui::Panel>("panObservacoes");
    ui::Label& lblObservacoes = create<ui::Label>("lblObservacoes");
    ui::DBGrid& dbgObservacao = create<ui::DBGrid>("dbgObservacao");

    data::DataSet cdsResultado { "cdsResultado" };
    data::DataSet cdsSituacao { "cdsSituacao" };
    data::DataSet cdsObservacao { "cdsObservacao" };
    data::DataSource dtsObservacao { &cdsObservacao };

    // The local database's branches: the lookup list and the check of one code.
    framework::TADOIBQuery qryFilial { "qryFilial" };
    framework::TADOIBQuery qryVd_Filial { "qryVd_Filial" };

    framework::TNetConnection netResultPesq;

private:
    void buildToolbarAndMenus();
    void buildFilterPanels();
    void buildResultPage();
    void buildTables();
    // The chart's bars and series from cdsResultado.
    void fillChart();
    void showStatusCounts();

    std::unique_ptr<server::SurveyServer> m_surveyServer;
    std::unique_ptr<branch::BranchPanel> m_branchPanel;
    std::unique_ptr<ResultTrendPage> m_trendPage;
    // True from the form's creation until its first activation has completed.
    bool m_firstActivationPending = false;
    // Per indicator key: the surveys that answered it, for the shares.
    std::map<std::string, std::int64_t> m_answered;
    // The chart's parts: per category, the indicator key; per series and category, the answer code.
    std::vector<std::string> m_chartIndicators;
    std::vector<std::vector<std::string>> m_chartAnswers;
    bool m_loading = false;
    // What the observations list shows, as its caption and the export say it: the indicator and the answer
    // chosen (empty when none is) and whether there are more than the server lists.
    struct ShownObservations {
        std::string indicator;
        std::string answer;
        bool more = false;
    };
    ShownObservations m_observationsShown;
    std::string observationsCaption() const;
};

} // namespace pqv::results
