// The command "Enviar pesquisa ao cliente": a link on which the customer answers the current quote's
// survey, shown with its QR code in TfrmLinkPesq.
#include "survey/TfrmPesqSatisf.h"

#include "framework/CheckResultServ.h"
#include "framework/ServerResultError.h"
#include "framework/detail/DialogScope.h"
#include "server/SurveyServer.h"
#include "survey/TfrmLinkPesq.h"

namespace pqv::survey {

namespace {

// The day of a server time "YYYY-MM-DD HH:MM:SS" as the screen writes dates, "dd/mm/yyyy".
std::string shownDate(const std::string& serverTime) {
    if (serverTime.size() < 10 || serverTime[4] != '-' || serverTime[7] != '-')
        throw framework::ServerResultError("O servidor respondeu uma validade de link ilegível: \"" +
                                           serverTime + "\".");
    return serverTime.substr(8, 2) + "/" + serverTime.substr(5, 2) + "/" + serverTime.substr(0, 4);
}

} // namespace

SurveyLinkIssued TfrmPesqSatisf::issueSurveyLink(const std::string& cdFilial,
                                                 const std::string& nrOrcaEvento) {
    const rpc::Variant value =
        framework::CheckResultServ(surveyServer().GetLinkPesq(cdFilial, nrOrcaEvento), true, 0);
    if (value.kind() != rpc::Variant::Kind::Array || value.toArray().size() < 2)
        throw framework::ServerResultError("O servidor não respondeu o link da pesquisa.");
    const rpc::VariantArray& answer = value.toArray();
    return SurveyLinkIssued { answer[0].toText(), shownDate(answer[1].toText()) };
}

void TfrmPesqSatisf::mnuEnviarPesqClick(ui::MenuItem&) {
    const std::string cdFilial = quoteField("CDFILIAL");
    const std::string nrOrcaEvento = quoteField("NRORCAEVENTO");
    SurveyLinkIssued first = issueSurveyLink(cdFilial, nrOrcaEvento);
    // The dialog is made by the application, so that the skin draws it like every form.
    framework::detail::DialogScope<TfrmLinkPesq> dialog(
        "frmLinkPesq", nrOrcaEvento, std::move(first),
        [this, cdFilial, nrOrcaEvento] { return issueSurveyLink(cdFilial, nrOrcaEvento); });
    dialog->showModal();
}

} // namespace pqv::survey
