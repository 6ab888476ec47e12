// Saving the survey sheet: what is stamped into a row before it is saved, the send of the sheet's change
// set to the server with its undo when the send fails, and the deletion that the erase command makes.
#include "survey/TfrmPesqSatisf.h"

#include "data/SurveyStatus.h"
#include "framework/CheckResultServ.h"
#include "framework/ControlRoutines.h"
#include "module/UnitState.h"
#include "rpc/PacketVariant.h"
#include "server/SurveyServer.h"
#include "toolkit/data/Abort.h"
#include "toolkit/ui/Application.h"

namespace pqv::survey {

using module::surveyUnit;

namespace {

// The host's busy animation, shown while the change set travels.
constexpr int busyAnimation = 1;

bool isEraseScope(const std::string& scope) {
    return scope == "P" || scope == "T";
}

} // namespace

void TfrmPesqSatisf::cdsPesqSatisfBeforePost(data::DataSet& dataSet) {
    if (cdsResposta.active() &&
        cdsResposta.locate("NMRESPINSPEC", dataSet.fieldByName("NMRESPINSPEC").asString(),
                           data::LocateOptions { .caseInsensitive = true })) {
        dataSet.fieldByName("CDRESPINSPEC").setAsString(cdsResposta.fieldByName("CDRESPINSPEC").asString());
        dataSet.fieldByName("NMRESPINSPEC").setAsString(cdsResposta.fieldByName("NMRESPINSPEC").asString());
    }
    dataSet.fieldByName("CDOPERADOR").setAsString(surveyUnit().stOperador);
    markQuotePending();
}

void TfrmPesqSatisf::cdsPesqSatisfAfterPost(data::DataSet& dataSet) {
    if (dataSet.changeCount() > 0)
        sendSheetChanges();
    HabilitaBotoes();
}

void TfrmPesqSatisf::cdsPesqSatisfBeforeDelete(data::DataSet& dataSet) {
    // Only the erase command deletes a row: it has set the scope of this deletion just before.
    if (!m_erasing)
        throw data::Abort();
    dataSet.edit();
    dataSet.fieldByName("DELETAR").setAsString(surveyUnit().stIdMens);
    dataSet.post();
}

void TfrmPesqSatisf::cdsPesqSatisfAfterDelete(data::DataSet& dataSet) {
    if (dataSet.changeCount() > 0 && isEraseScope(surveyUnit().stIdMens))
        sendSheetChanges();
    HabilitaBotoes();
}

void TfrmPesqSatisf::sendSheetChanges() {
    try {
        framework::ActiveShowAvi(ui::Application::instance().mainForm(), busyAnimation);
        const rpc::Variant delta = rpc::PacketVariant::fromPacket(cdsPesqSatisf.delta());
        framework::CheckResultServ(surveyServer().SetPesqSatisf(delta), true, 0);
        framework::DeactiveShowAvi();
        cdsPesqSatisf.mergeChangeLog();
    } catch (...) {
        framework::DeactiveShowAvi();
        cdsPesqSatisf.cancelUpdates();
        throw;
    }
}

} // namespace pqv::survey
