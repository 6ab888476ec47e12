#pragma once

#include "branch/BranchPanel.h"
#include "framework/TADOIBQuery.h"
#include "framework/TBtnPesquisa.h"
#include "framework/TNetConnection.h"
#include "framework/TfrmPadraoGrid.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/DBMemo.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/MaskEdit.h"
#include "toolkit/ui/MenuItem.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/ScrollBox.h"
#include "toolkit/ui/SpeedButton.h"
#include "toolkit/ui/TabSheet.h"

#include <memory>

namespace pqv::server {
class SurveyServer;
}

namespace pqv::survey {

// The "Pesquisa de Satisfação" screen (PQV31400): the quotes of a branch with their survey status on the
// first page, the survey of the current quote on the second, and the branch panel above them.
class TfrmPesqSatisf : public framework::TfrmPadraoGrid, private branch::BranchPanel::Screen {
public:
    TfrmPesqSatisf();
    ~TfrmPesqSatisf() override;

    void FormCreate(ui::Form& sender) override;
    void FormClose(ui::Form& sender, ui::CloseAction& action) override;
    void netPesqSatisfBeforeConnect(framework::TNetConnection& sender);

    // The quote list, the branch panel, the command state and the navigation between tabs and quotes.

    // Recomputes which commands, tabs and editors are available from the data on the screen.
    void HabilitaBotoes();
    void dtsPadraoStateChange(data::DataSource& sender) override;
    // The filter command: the filter dialog for the branch in the panel, then the quote list.
    void sbtFiltroClick(ui::Control& sender);
    // Reloads the quote list from Filtro, then the survey of the first quote and its allowed answers.
    void DadosPesquisa();
    void cdsOrcaCalcFields(data::DataSet& dataSet);
    void cdsOrcaIDSTATUSAUDIGetText(data::Field& sender, std::string& text, bool displayText);

    // Steps that several handlers share: the survey sheet of the current quote, the allowed answers of an
    // indicator, the answer pick list of the survey grid from the answer table, and the current quote's
    // survey status (the empty text when there is no current quote).
    void loadSurveyOfCurrentQuote();
    void loadAnswers(const std::string& cdInspecao);
    void fillAnswerPickList();
    std::string currentQuoteStatus() const;
    // Every command off, the quote page shown, the survey page disabled: the state while the branch code
    // is typed, until the next filtering.
    void switchCommandsOff() override;
    void closeQuoteList() override;
    // The filter command's steps; returns the filter dialog's outcome.
    int filterQuotes() override;
    ui::Control& focusOutsidePanel() override { return dbgPadrao; }
    // The behaviour of the branch panel: checking the code, the lookup, the first activation.
    branch::BranchPanel& branchPanel() { return *m_branchPanel; }
    // Sets the events of the quote list, the branch panel, the command state and the navigation.
    void connectQuoteListEvents();

    // The survey sheet, the saving of answers, and closing, reopening and erasing a survey.

    // The application server's six methods, reached through netPesqSatisf.
    server::SurveyServer& surveyServer() const { return *m_surveyServer; }

    // The screen's own toolbar buttons, before the base form's print, help and close buttons.
    ui::SpeedButton& sbtFiltro = create<ui::SpeedButton>("sbtFiltro");
    ui::SpeedButton& sbtFecharPesq = create<ui::SpeedButton>("sbtFecharPesq");
    ui::SpeedButton& sbtCanFechaPesq = create<ui::SpeedButton>("sbtCanFechaPesq");
    ui::SpeedButton& sbtApagarAval = create<ui::SpeedButton>("sbtApagarAval");

    // Menu items added to the base menus.
    ui::MenuItem& mnuOrcamento = create<ui::MenuItem>("mnuOrcamento");
    ui::MenuItem& mnuPesquisa = create<ui::MenuItem>("mnuPesquisa");
    ui::MenuItem& mnuSeparadorPaginas = create<ui::MenuItem>("mnuSeparadorPaginas");
    ui::MenuItem& mnuFiltrar = create<ui::MenuItem>("mnuFiltrar");
    ui::MenuItem& mnuFecharPesq = create<ui::MenuItem>("mnuFecharPesq");
    ui::MenuItem& mnuCanFechaPesq = create<ui::MenuItem>("mnuCanFechaPesq");
    ui::MenuItem& mnuApagarAval = create<ui::MenuItem>("mnuApagarAval");

    // The branch panel.
    ui::Panel& panFilial = create<ui::Panel>("panFilial");
    ui::Label& lblFilial = create<ui::Label>("lblFilial");
    ui::MaskEdit& medCdFilial = create<ui::MaskEdit>("medCdFilial");
    framework::TBtnPesquisa& btnFilial = create<framework::TBtnPesquisa>("btnFilial");
    ui::Edit& edtNmFilial = create<ui::Edit>("edtNmFilial");

    // The survey page.
    ui::TabSheet& tshPesquisa = create<ui::TabSheet>("tshPesquisa");
    ui::Panel& panFormulario = create<ui::Panel>("panFormulario");
    ui::ScrollBox& scbFormulario = create<ui::ScrollBox>("scbFormulario");
    ui::DBGrid& dbgPesquisa = create<ui::DBGrid>("dbgPesquisa");
    ui::Panel& panObserv = create<ui::Panel>("panObserv");
    ui::Label& lblObservacao = create<ui::Label>("lblObservacao");
    ui::DBMemo& dreObservacao = create<ui::DBMemo>("dreObservacao");

    // The screen's tables: quotes, the survey sheet (behind the base form's dtsPadrao), the allowed
    // answers of one indicator and the copy of the sheet that the completeness check walks.
    data::DataSet cdsOrca { "cdsOrca" };
    data::DataSource dtsOrca { &cdsOrca };
    data::DataSet cdsPesqSatisf { "cdsPesqSatisf" };
    data::DataSet cdsResposta { "cdsResposta" };
    data::DataSource dtsResposta { &cdsResposta };
    data::DataSet cdsPesqSatisfAux { "cdsPesqSatisfAux" };

    // The local database's branches: the lookup list and the check of one code.
    framework::TADOIBQuery qryFilial { "qryFilial" };
    data::DataSource dtsFilial { &qryFilial };
    framework::TADOIBQuery qryVd_Filial { "qryVd_Filial" };

    // The connection to the application server object.
    framework::TNetConnection netPesqSatisf;

private:
    void buildToolbarAndMenus();
    void buildBranchPanel();
    void buildQuotePage();
    void buildSurveyPage();
    void buildTables();
    void fillMessages();

    std::unique_ptr<server::SurveyServer> m_surveyServer;
    std::unique_ptr<branch::BranchPanel> m_branchPanel;
};

} // namespace pqv::survey
