// The quote list: loading it from the server with the filter's criteria, and how its rows show.
#include "survey/TfrmPesqSatisf.h"

#include "data/SurveyStatus.h"
#include "filter/CriaFiltroPesqSatisf.h"
#include "framework/CheckResultServ.h"
#include "framework/ControlRoutines.h"
#include "module/FiltroQuery.h"
#include "module/UnitState.h"
#include "rpc/PacketVariant.h"
#include "server/SurveyServer.h"
#include "toolkit/data/Abort.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::survey {

using framework::CheckResultServ;
using module::Filtro;
using module::quoteQuery;
using module::statusString;

namespace {

// A field of the current row as text; the empty text when the set is closed or has no rows.
std::string currentText(const data::DataSet& dataSet, std::string_view fieldName) {
    if (!dataSet.active() || dataSet.isEmpty())
        return {};
    return dataSet.fieldByName(fieldName).asString();
}

} // namespace

void TfrmPesqSatisf::sbtFiltroClick(ui::Control&) {
    filterBranch();
}

int TfrmPesqSatisf::filterBranch() {
    Filtro().CdFilial = medCdFilial.text();
    const int outcome = filter::CriaFiltroPesqSatisf();
    // Also after a cancel: the list comes again with the criteria as they were.
    DadosPesquisa();
    repaint();
    const bool noQuotes = cdsOrca.isEmpty();
    if (outcome == ui::ModalResult::Cancel && noQuotes) {
        sbtFiltro.setEnabled(true);
        HabilitaBotoes();
        throw data::Abort();
    }
    if (noQuotes)
        framework::SetActivePage(tshPadrao);
    HabilitaBotoes();
    return outcome;
}

int TfrmPesqSatisf::filterAtFirstActivation(bool branchFixed) {
    return branchFixed ? filterBranch() : ui::ModalResult::Ok;
}

void TfrmPesqSatisf::dropBranchData() {
    // The survey on the screen belongs to those quotes: an answer still being edited is sent first, since
    // with every command off it could be neither confirmed nor cancelled, and the next filtering would
    // drop it.
    postPendingSheetEdit();
    cdsOrca.close();
}

void TfrmPesqSatisf::DadosPesquisa() {
    if (cdsOrca.active() && !cdsOrca.isEmpty())
        cdsOrca.emptyDataSet();
    try {
        const std::string status = statusString(Filtro());
        if (status == "1" || status == "12") {
            const rpc::Variant value =
                CheckResultServ(surveyServer().GetOrca(quoteQuery(Filtro(), status)), true, 0);
            cdsOrca.setData(rpc::PacketVariant::toPacket(value.toArray().at(0)));
        } else if (!status.empty()) {
            const rpc::Variant value =
                CheckResultServ(surveyServer().GetOrcaStatusMaiorUm(quoteQuery(Filtro(), status)), true, 0);
            cdsOrca.setData(rpc::PacketVariant::toPacket(value));
        }
        loadSurveyOfCurrentQuote();
        loadAnswers(currentText(cdsPesqSatisf, "CDINSPECAO"));
        fillAnswerPickList();
    } catch (...) {
        dropSheetAfterFailedLoad();
        throw;
    }
}

void TfrmPesqSatisf::dropSheetAfterFailedLoad() {
    // Nothing of the earlier quotes stays on screen: the survey sheet and its answers belonged to them.
    // The quote page shows what was read (an empty list when the quotes could not be), and the commands
    // follow it.
    if (cdsPesqSatisf.active()) {
        cdsPesqSatisf.cancel();
        cdsPesqSatisf.emptyDataSet();
        cdsPesqSatisf.mergeChangeLog();
    }
    if (cdsResposta.active())
        cdsResposta.emptyDataSet();
    clearAnswerPickList();
    framework::SetActivePage(tshPadrao);
    HabilitaBotoes();
}

void TfrmPesqSatisf::loadSurveyOfCurrentQuote() {
    const rpc::Variant value = CheckResultServ(
        surveyServer().GetPesqSatisf(currentText(cdsOrca, "CDFILIAL"), currentText(cdsOrca, "NRORCAEVENTO")),
        true, 0);
    cdsPesqSatisf.setData(rpc::PacketVariant::toPacket(value));
}

void TfrmPesqSatisf::loadAnswers(const std::string& cdInspecao) {
    const rpc::Variant value = CheckResultServ(surveyServer().GetResposta(cdInspecao), true, 0);
    cdsResposta.setData(rpc::PacketVariant::toPacket(value));
}

void TfrmPesqSatisf::fillAnswerPickList() {
    ui::GridColumn& answers = dbgPesquisa.column(framework::IndiceCol(dbgPesquisa, "NMRESPINSPEC"));
    cdsResposta.first();
    answers.clearPickList();
    while (!cdsResposta.eof()) {
        answers.addPickItem(cdsResposta.fieldByName("NMRESPINSPEC").asString());
        cdsResposta.next();
    }
}

void TfrmPesqSatisf::cdsOrcaCalcFields(data::DataSet& dataSet) {
    dataSet.fieldByName("NMORCA").setAsString(dataSet.fieldByName("NRORCAEVENTO").asString() + " - " +
                                              dataSet.fieldByName("NMFANTCLIE").asString());
}

void TfrmPesqSatisf::cdsOrcaIDSTATUSAUDIGetText(data::Field& sender, std::string& text, bool) {
    const std::string status = sender.asString();
    if (status == data::SurveyStatus::Pending || status == data::SurveyStatus::NotStarted)
        text = msgPadrao.Msg("Pendente");
    else if (status == data::SurveyStatus::Closed)
        text = msgPadrao.Msg("Andamento");
    else if (status == data::SurveyStatus::Concluded)
        text = msgPadrao.Msg("Concluida");
    else
        text.clear();
}

} // namespace pqv::survey
