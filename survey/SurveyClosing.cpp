// Closing a survey, cancelling its closing, and erasing the answer of one indicator or of all of them.
#include "survey/TfrmPesqSatisf.h"

#include "data/SurveyStatus.h"
#include "framework/CheckResultServ.h"
#include "module/UnitState.h"
#include "server/SurveyServer.h"
#include "toolkit/data/Abort.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::survey {

using module::surveyUnit;

namespace {

// The answer code the server gives an indicator without an answer.
constexpr std::string_view noAnswerCode = " ";

// Marks the deletion of a sheet row as the erase command's for as long as it runs.
class ErasingRow {
public:
    explicit ErasingRow(bool& erasing)
        : m_erasing(erasing) {
        m_erasing = true;
    }
    ~ErasingRow() { m_erasing = false; }
    ErasingRow(const ErasingRow&) = delete;
    ErasingRow& operator=(const ErasingRow&) = delete;

private:
    bool& m_erasing;
};

} // namespace

void TfrmPesqSatisf::sbtFecharPesqClick(ui::Control&) {
    Vd_CodAvaliacao();
    setSurveyClosing(data::SurveyStatus::Closed, "SUCESSO");
}

void TfrmPesqSatisf::sbtCanFechaPesqClick(ui::Control&) {
    setSurveyClosing(data::SurveyStatus::Pending, "CANC_SUCESSO");
}

void TfrmPesqSatisf::setSurveyClosing(std::string_view status, std::string_view successKey) {
    framework::CheckResultServ(surveyServer().SetFecharPesq(std::string(status), quoteField("CDFILIAL"),
                                                            quoteField("NRORCAEVENTO"),
                                                            quoteField("NRSEQORCAEVE")),
                               true, 0);
    setQuoteStatus(status);
    ui::messageDlg(msgPadrao.Msg(successKey), ui::MessageKind::Information, { ui::MessageButton::Ok });
    DadosPesquisa();
    HabilitaBotoes();
}

void TfrmPesqSatisf::sbtApagarAvalClick(ui::Control&) {
    std::string& stIdMens = surveyUnit().stIdMens;
    stIdMens.clear();
    const int answer =
        msgPadrao.ShowMsgAlert("Apagar_Aval", ui::MessageKind::Confirmation, { "P", "T", "Canc" }, 0);
    if (answer == framework::TMessages::FirstButton)
        stIdMens = "P";
    else if (answer == framework::TMessages::FirstButton + 1)
        stIdMens = "T";

    const bool erases =
        sheetHasRows() &&
        ((stIdMens == "P" && cdsPesqSatisf.fieldByName("CDRESPINSPEC").asString() != noAnswerCode) ||
         stIdMens == "T");
    if (!erases)
        throw data::Abort();

    setQuoteStatus(data::SurveyStatus::Pending);
    {
        const ErasingRow erasing(m_erasing);
        const std::string erased = cdsPesqSatisf.fieldByName("CDINSPECAO").asString();
        try {
            cdsPesqSatisf.deleteRecord();
        } catch (...) {
            // A refused send brought the rows back with the grid on another row: its answers are offered.
            if (!sheetHasRows() || cdsPesqSatisf.fieldByName("CDINSPECAO").asString() != erased)
                pickListOfCurrentRowAfterFailure();
            throw;
        }
    }
    loadSurveyOfCurrentQuote();
    HabilitaBotoes();
}

} // namespace pqv::survey
