// Moving through the quotes with the navigator, and between the pages with the tab menu items.
#include "survey/TfrmPesqSatisf.h"

#include "framework/ControlRoutines.h"
#include "toolkit/ui/Dialogs.h"

#include <exception>

namespace pqv::survey {

void TfrmPesqSatisf::dbnPadraoClick(ui::Control&, ui::NavigateButton) {
    // On the quote page nothing is loaded: the survey comes when its page is entered.
    if (pgcPadrao.activePage() == &tshPesquisa)
        loadSurveyOfCurrentQuote();
    Vd_Resposta();
    HabilitaBotoes();
}

void TfrmPesqSatisf::mnuOrcamentoClick(ui::MenuItem&) {
    showPageFromMenu(tshPadrao);
}

void TfrmPesqSatisf::mnuPesquisaClick(ui::MenuItem&) {
    showPageFromMenu(tshPesquisa);
}

void TfrmPesqSatisf::showPageFromMenu(ui::TabSheet& page) {
    // Setting the page from code runs no change event: the change handling runs here, after it.
    try {
        framework::SetActivePage(page);
        pgcPadraoChange(pgcPadrao);
    } catch (const std::exception& error) {
        // The silent abort too: these items show whatever ended the page change, and end normally.
        ui::messageDlg(error.what(), ui::MessageKind::Error, { ui::MessageButton::Ok });
    } catch (...) {
        ui::messageDlg("Erro inesperado ao trocar de página.", ui::MessageKind::Error,
                       { ui::MessageButton::Ok });
    }
}

} // namespace pqv::survey
