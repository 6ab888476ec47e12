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
#include <string>
#include <string_view>

namespace pqv::server {
class SurveyServer;
}

namespace pqv::survey {

struct SurveyLinkIssued;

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
    // After a failed DadosPesquisa: the sheet and the answers emptied, the quote page shown, the commands set
    // again from what is shown.
    void dropSheetAfterFailedLoad();
    void cdsOrcaCalcFields(data::DataSet& dataSet);
    void cdsOrcaIDSTATUSAUDIGetText(data::Field& sender, std::string& text, bool displayText);

    // The quote navigator, after it moved; the two tab menu items, which show a failure themselves.
    void dbnPadraoClick(ui::Control& sender, ui::NavigateButton button);
    void mnuOrcamentoClick(ui::MenuItem& sender);
    void mnuPesquisaClick(ui::MenuItem& sender);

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
    // Closes the quote list, after sending an answer still being edited.
    void dropBranchData() override;
    // The filter command's steps; returns the filter dialog's outcome.
    int filterBranch() override;
    // The first activation filters at once only when the host fixes the branch; otherwise the screen waits
    // in the code field until the panel is left.
    int filterAtFirstActivation(bool branchFixed) override;
    ui::Control& focusOutsidePanel() override { return dbgPadrao; }
    // The behaviour of the branch panel: checking the code, the lookup, the first activation.
    branch::BranchPanel& branchPanel() { return *m_branchPanel; }
    // Shows the page as the tab menu items do: the page, then the page change; a failure is shown here.
    void showPageFromMenu(ui::TabSheet& page);
    // Sets the events of the quote list, the branch panel, the command state and the navigation.
    void connectQuoteListEvents();

    // The survey sheet, the saving of answers, and closing, reopening and erasing a survey.
    //
    // The sheet cdsPesqSatisf holds the survey of the current quote; an answer is chosen from the answer
    // column's pick list, which follows the current row. Every post of a row is sent to the server at
    // once (SetPesqSatisf); a send that fails undoes every unsent change of the sheet and passes the
    // error on. Rows are deleted only by the erase command.
    void pgcPadraoChange(ui::Control& sender);
    void Vd_Resposta();
    // After a failed command that moved the grid: the pick list of the row it stands on, or none when
    // those answers cannot be read either (the command's own failure is what the user is shown).
    void pickListOfCurrentRowAfterFailure();
    void cdsPesqSatisfAfterScroll(data::DataSet& dataSet);
    void dbgPesquisaColEnter(ui::Control& sender);
    void dbgPesquisaKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);
    void dbgPesquisaKeyPress(ui::Control& sender, char32_t& key);
    void dreObservacaoKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);
    void cdsPesqSatisfBeforeInsert(data::DataSet& dataSet);
    void cdsPesqSatisfAfterCancel(data::DataSet& dataSet);
    void Vd_CodAvaliacao();

    void cdsPesqSatisfBeforePost(data::DataSet& dataSet);
    void cdsPesqSatisfAfterPost(data::DataSet& dataSet);
    void cdsPesqSatisfBeforeDelete(data::DataSet& dataSet);
    void cdsPesqSatisfAfterDelete(data::DataSet& dataSet);

    void sbtVerificarClick(ui::Control& sender) override;
    void sbtAlterarClick(ui::Control& sender) override;
    void sbtConfirmarClick(ui::Control& sender) override;
    void sbtCancelarClick(ui::Control& sender) override;
    void sbtProcurarClick(ui::Control& sender) override;

    void sbtFecharPesqClick(ui::Control& sender);
    void sbtCanFechaPesqClick(ui::Control& sender);
    void sbtApagarAvalClick(ui::Control& sender);

    // "Enviar pesquisa ao cliente": a link to the current quote's survey for the customer, shown with its
    // QR code; the dialog issues a new one on request.
    void mnuEnviarPesqClick(ui::MenuItem& sender);
    // A new link of one quote's survey from the server (GetLinkPesq); a refusal raises with its message.
    SurveyLinkIssued issueSurveyLink(const std::string& cdFilial, const std::string& nrOrcaEvento);

    // Gives the current quote the status "1" when it has none yet (in the quote list only).
    void markQuotePending();
    // Posts an edit of the survey sheet that is still pending, and so sends it; an untouched edit is
    // cancelled. Whatever reloads or closes the sheet (the quote navigator, the branch field, a page
    // change) runs it first, so that no answer the user chose is dropped without a word. A failed send
    // raises, after the sheet is back as the server holds it.
    void postPendingSheetEdit();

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
    ui::MenuItem& mnuEnviarPesq = create<ui::MenuItem>("mnuEnviarPesq");
    ui::MenuItem& mnuSeparadorEnvio = create<ui::MenuItem>("mnuSeparadorEnvio");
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

    // The survey sheet's handlers in place (SurveySheet.cpp).
    void wireSurveySheet();
    bool hasCurrentQuote() const;
    // The current quote's field; the empty text when there is no current quote.
    std::string quoteField(std::string_view fieldName) const;
    // Writes the survey status into the current quote's row (edit, set, post on the quote list).
    void setQuoteStatus(std::string_view status);
    bool sheetHasRows() const;
    bool answerColumnSelected() const;
    void clearAnswerPickList();
    // The common send block of the sheet's after-post and after-delete handling.
    void sendSheetChanges();
    // Close and reopen: SetFecharPesq with the new status, then the list read again.
    void setSurveyClosing(std::string_view status, std::string_view successKey);

    std::unique_ptr<server::SurveyServer> m_surveyServer;
    std::unique_ptr<branch::BranchPanel> m_branchPanel;
    // True while the erase command deletes a sheet row: no other deletion of a row is taken.
    bool m_erasing { false };
};

} // namespace pqv::survey
