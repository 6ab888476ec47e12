// Which commands, tabs and editors of the survey form are available, from the data on the screen.
#include "survey/TfrmPesqSatisf.h"

#include "data/SurveyStatus.h"
#include "framework/ControlRoutines.h"

namespace pqv::survey {

namespace {

bool isEditing(data::DataSetState state) {
    return state == data::DataSetState::Edit || state == data::DataSetState::Insert;
}

} // namespace

// The survey status of the current quote; the empty text when there is none.
std::string TfrmPesqSatisf::currentQuoteStatus() const {
    if (!cdsOrca.active() || cdsOrca.isEmpty())
        return {};
    return cdsOrca.fieldByName("IDSTATUSAUDI").asString();
}

// Works everything out again from the data sets and the active page, so it can be called after any
// change and keeps nothing from the previous call. The order inside matters: buttons and tabs are
// set first, because the menu items below copy their enabled flags.
void TfrmPesqSatisf::HabilitaBotoes() {
    const bool surveyRows = !cdsPesqSatisf.isEmpty();
    const bool surveyEditing = isEditing(cdsPesqSatisf.state());
    const bool surveyBrowsing = cdsPesqSatisf.state() == data::DataSetState::Browse;
    const bool quoteRows = cdsOrca.active() && !cdsOrca.isEmpty();
    const bool onQuoteTab = pgcPadrao.activePage() == &tshPadrao;
    const bool onSurveyTab = pgcPadrao.activePage() == &tshPesquisa;
    const std::string status = currentQuoteStatus();
    // A quote that is NotStarted or Concluded is neither pending nor closed, so editing, closing,
    // reopening and erasing are all off for it. markQuotePending is what moves a NotStarted quote
    // on to Pending.
    const bool pending = status == data::SurveyStatus::Pending;
    const bool closed = status == data::SurveyStatus::Closed;
    const data::DataSet* padrao = dtsPadrao.dataSet();
    const bool padraoRows = padrao && !padrao->isEmpty();
    const bool padraoBrowsing = dtsPadrao.state() == data::DataSetState::Browse;

    sbtIncluir.setEnabled(false);
    sbtExcluir.setEnabled(false);
    sbtFiltro.setEnabled(!surveyEditing);
    sbtAlterar.setEnabled(onSurveyTab && surveyRows && !surveyEditing && pending);
    // The sheet must be in Browse even for a search on the quote page, so a closed or edited sheet
    // switches the search off on both pages.
    sbtProcurar.setEnabled(surveyBrowsing && ((onQuoteTab && quoteRows) || (onSurveyTab && surveyRows)));
    sbtVerificar.setEnabled(sbtProcurar.enabled());
    sbtFecharPesq.setEnabled(padraoRows && onSurveyTab && padraoBrowsing && pending);
    sbtCanFechaPesq.setEnabled(padraoRows && onSurveyTab && padraoBrowsing && closed);
    // Erasing needs all that closing needs and a sheet row as well: with a pending quote in Browse
    // on the survey page but an empty sheet, sbtFecharPesq is on and this one stays off.
    sbtApagarAval.setEnabled(sbtFecharPesq.enabled() && surveyRows);
    tshPesquisa.setEnabled(quoteRows);
    // While an answer is being edited the way back to the quote page is shut, which keeps the
    // sheet with its quote.
    tshPadrao.setEnabled(!surveyEditing);
    dreObservacao.setEnabled(surveyRows && pending);
    mnuFecharPesq.setEnabled(sbtFecharPesq.enabled());
    mnuCanFechaPesq.setEnabled(sbtCanFechaPesq.enabled());
    mnuApagarAval.setEnabled(sbtApagarAval.enabled());
    // A customer's link is offered where the survey still takes answers, as the erase command is.
    mnuEnviarPesq.setEnabled(sbtApagarAval.enabled());
    mnuPesquisa.setEnabled(tshPesquisa.enabled());
    mnuOrcamento.setEnabled(tshPadrao.enabled());
    mnuPesquisa.setChecked(pgcPadrao.activePage() == &tshPesquisa);
    mnuOrcamento.setChecked(pgcPadrao.activePage() == &tshPadrao);
    mnuIncluir.setEnabled(sbtIncluir.enabled());
    mnuExcluir.setEnabled(sbtExcluir.enabled());
    mnuAlterar.setEnabled(sbtAlterar.enabled());
    mnuProcurar.setEnabled(sbtProcurar.enabled());
    mnuVerificar.setEnabled(sbtVerificar.enabled());
    mnuFiltrar.setEnabled(sbtFiltro.enabled());
    // Only a closed survey locks the grid.
    dbgPesquisa.setOption(ui::GridOption::Editing, !closed);
}

// HabilitaBotoes comes last, so its values are the ones that remain. It also sets tshPadrao again,
// from the state of cdsPesqSatisf instead of that of dtsPadrao.
void TfrmPesqSatisf::dtsPadraoStateChange(data::DataSource& sender) {
    TfrmPadraoGrid::dtsPadraoStateChange(sender);
    tshPadrao.setEnabled(!isEditing(dtsPadrao.state()));
    mnuOrcamento.setEnabled(tshPadrao.enabled());
    HabilitaBotoes();
}

// While the branch code is typed, every command is off until the next filtering.
void TfrmPesqSatisf::switchCommandsOff() {
    // The quote page is brought to the front before the survey page is switched off.
    // HabilitaBotoes must not follow this method directly: it would enable sbtFiltro again
    // whenever the sheet is not being edited.
    framework::SetActivePage(tshPadrao);
    tshPadrao.setEnabled(true);
    tshPesquisa.setEnabled(false);
    for (ui::SpeedButton* button : { &sbtAlterar, &sbtProcurar, &sbtVerificar, &sbtConfirmar, &sbtCancelar,
                                     &sbtFiltro, &sbtFecharPesq, &sbtCanFechaPesq, &sbtApagarAval })
        button->setEnabled(false);
    mnuOrcamento.setEnabled(tshPadrao.enabled());
    mnuPesquisa.setEnabled(tshPesquisa.enabled());
    for (ui::MenuItem* item :
         { &mnuApagarAval, &mnuEnviarPesq, &mnuFecharPesq, &mnuCanFechaPesq, &mnuFiltrar, &mnuAlterar,
           &mnuProcurar, &mnuVerificar, &mnuConfirmar, &mnuCancelar, &mnuIncluir, &mnuExcluir })
        item->setEnabled(false);
}

} // namespace pqv::survey
