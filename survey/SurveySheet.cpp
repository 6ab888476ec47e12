// The survey page: loading the survey of the current quote and the allowed answers of the current
// indicator, the answer pick list, the keyboard rules of the grid and of the observation memo, the veto
// on new rows, and the completeness check of the close command.
#include "survey/TfrmPesqSatisf.h"

#include "data/SurveyStatus.h"
#include "framework/ControlRoutines.h"
#include "framework/MensErro.h"
#include "framework/TextRoutines.h"
#include "module/UnitState.h"
#include "toolkit/data/Abort.h"
#include "toolkit/ui/Key.h"

namespace pqv::survey {

using framework::IndiceCol;
using module::surveyUnit;

namespace {

// The column that carries the pick list. It holds the answer's name; cdsPesqSatisfBeforePost looks
// the name up in cdsResposta to fill in the code.
constexpr std::string_view answerField = "NMRESPINSPEC";

bool isEditing(data::DataSetState state) {
    return state == data::DataSetState::Edit || state == data::DataSetState::Insert;
}

} // namespace

void TfrmPesqSatisf::wireSurveySheet() {
    pgcPadrao.onChange = [this](ui::Control& sender) {
        pgcPadraoChange(sender);
    };
    cdsPesqSatisf.afterScroll = [this](data::DataSet& dataSet) {
        cdsPesqSatisfAfterScroll(dataSet);
    };
    cdsPesqSatisf.beforeInsert = [this](data::DataSet& dataSet) {
        cdsPesqSatisfBeforeInsert(dataSet);
    };
    cdsPesqSatisf.afterCancel = [this](data::DataSet& dataSet) {
        cdsPesqSatisfAfterCancel(dataSet);
    };
    cdsPesqSatisf.beforePost = [this](data::DataSet& dataSet) {
        cdsPesqSatisfBeforePost(dataSet);
    };
    cdsPesqSatisf.afterPost = [this](data::DataSet& dataSet) {
        cdsPesqSatisfAfterPost(dataSet);
    };
    // The beforeDelete handler edits and posts the row itself, so an erase that succeeds runs
    // beforeDelete, beforePost, afterPost and then afterDelete, and the change set may already be
    // sent at afterPost.
    cdsPesqSatisf.beforeDelete = [this](data::DataSet& dataSet) {
        cdsPesqSatisfBeforeDelete(dataSet);
    };
    cdsPesqSatisf.afterDelete = [this](data::DataSet& dataSet) {
        cdsPesqSatisfAfterDelete(dataSet);
    };
    dbgPesquisa.onColEnter = [this](ui::Control& sender) {
        dbgPesquisaColEnter(sender);
    };
    dbgPesquisa.onKeyDown = [this](ui::Control& sender, int& key, ui::ShiftState shift) {
        dbgPesquisaKeyDown(sender, key, shift);
    };
    dbgPesquisa.onKeyPress = [this](ui::Control& sender, char32_t& key) {
        dbgPesquisaKeyPress(sender, key);
    };
    dreObservacao.onKeyDown = [this](ui::Control& sender, int& key, ui::ShiftState shift) {
        dreObservacaoKeyDown(sender, key, shift);
    };
    sbtFecharPesq.onClick = [this](ui::Control& sender) {
        sbtFecharPesqClick(sender);
    };
    sbtCanFechaPesq.onClick = [this](ui::Control& sender) {
        sbtCanFechaPesqClick(sender);
    };
    sbtApagarAval.onClick = [this](ui::Control& sender) {
        sbtApagarAvalClick(sender);
    };
}

void TfrmPesqSatisf::pgcPadraoChange(ui::Control&) {
    // Without a current quote there is no survey to show: nothing is asked and no row is made up.
    if (hasCurrentQuote()) {
        // Must come before the load, which replaces the sheet's data and with it any open edit. If
        // the send fails, the exception leaves here and the sheet is not reloaded.
        postPendingSheetEdit();
        loadSurveyOfCurrentQuote();
        markQuotePending();
        loadAnswers(sheetHasRows() ? cdsPesqSatisf.fieldByName("CDINSPECAO").asString() : std::string());
        fillAnswerPickList();
        // Has the last word on the pick list just filled: it empties it again for a sheet without
        // rows, or for a closed survey with the answer column selected.
        Vd_Resposta();
    }
    HabilitaBotoes();
}

void TfrmPesqSatisf::Vd_Resposta() {
    // The closed status counts only while the answer column is selected; on another column the
    // answers are still loaded. Leaving here also spares the server call.
    if ((answerColumnSelected() && currentQuoteStatus() == data::SurveyStatus::Closed) || !sheetHasRows()) {
        clearAnswerPickList();
        return;
    }
    loadAnswers(cdsPesqSatisf.fieldByName("CDINSPECAO").asString());
    fillAnswerPickList();
}

// The erase command calls this inside its catch block and rethrows afterwards, so an exception
// escaping from here would take the place of the original one.
void TfrmPesqSatisf::pickListOfCurrentRowAfterFailure() {
    // The failure on its way to the user is the one to show: answers that cannot be read now are not
    // offered at all, rather than those of another row.
    try {
        Vd_Resposta();
    } catch (const std::exception&) {
        clearAnswerPickList();
    }
}

// Arriving on a row normally costs a call to the server, because the allowed answers belong to the
// row's CDINSPECAO. Code that walks the sheet should therefore use a copy, as Vd_CodAvaliacao
// does.
void TfrmPesqSatisf::cdsPesqSatisfAfterScroll(data::DataSet&) {
    markQuotePending();
    Vd_Resposta();
}

void TfrmPesqSatisf::dbgPesquisaColEnter(ui::Control&) {
    if (answerColumnSelected() && currentQuoteStatus() == data::SurveyStatus::Closed)
        clearAnswerPickList();
}

void TfrmPesqSatisf::dbgPesquisaKeyDown(ui::Control&, int& key, ui::ShiftState shift) {
    const bool editing = isEditing(cdsPesqSatisf.state());
    if (key == ui::Key::Delete && !editing)
        key = ui::Key::None;
    // The grid's own delete (Ctrl+Delete) is not offered: an answer is erased only by the erase command,
    // which says what it erases and reads the survey again.
    if (key == ui::Key::Delete && shift.has(ui::Modifier::Ctrl))
        key = ui::Key::None;
    // Remembers whether the last key was one that can lead the grid into a new row;
    // cdsPesqSatisfBeforeInsert aborts the insert while this is set. Any other key clears it.
    surveyUnit().boInsGrid = key == ui::Key::Down || key == ui::Key::Tab;
    if (key == ui::Key::Insert)
        key = ui::Key::None;
    // Keeps the answers of a closed survey from being cleared by key. A plain Delete in Edit state
    // passes the checks above, since the sheet is being edited and Ctrl is not held, and is
    // dropped here.
    const data::DataSetState state = cdsPesqSatisf.state();
    if ((state == data::DataSetState::Browse || state == data::DataSetState::Edit) &&
        currentQuoteStatus() == data::SurveyStatus::Closed &&
        (key == ui::Key::Back || key == ui::Key::Delete))
        key = ui::Key::None;
}

// Every typed character is discarded, so an answer is chosen from the pick list and not written
// freely.
void TfrmPesqSatisf::dbgPesquisaKeyPress(ui::Control&, char32_t& key) {
    key = 0;
}

void TfrmPesqSatisf::dreObservacaoKeyDown(ui::Control&, int& key, ui::ShiftState) {
    if (key == ui::Key::Delete && !isEditing(cdsPesqSatisf.state()))
        key = ui::Key::None;
}

void TfrmPesqSatisf::cdsPesqSatisfBeforeInsert(data::DataSet&) {
    // The selection moves to the answer column even when the insert is then aborted.
    dbgPesquisa.setSelectedIndex(IndiceCol(dbgPesquisa, answerField));
    if (surveyUnit().boInsGrid)
        throw data::Abort();
}

void TfrmPesqSatisf::cdsPesqSatisfAfterCancel(data::DataSet&) {
    // Without this reset, the mark left by an earlier Down or Tab would also veto a later insert
    // that no key started.
    surveyUnit().boInsGrid = false;
}

void TfrmPesqSatisf::Vd_CodAvaliacao() {
    // The count runs over a copy, so the user's current row stays where it is and
    // cdsPesqSatisfAfterScroll does not fire for each row.
    cdsPesqSatisfAux.setData(cdsPesqSatisf.data());
    int unanswered = 0;
    cdsPesqSatisfAux.first();
    while (!cdsPesqSatisfAux.eof()) {
        if (framework::EmptyString(cdsPesqSatisfAux.fieldByName("NMRESPINSPEC").asString()))
            ++unanswered;
        cdsPesqSatisfAux.next();
    }
    // One blank answer is enough: with nine of ten rows answered the count is 1 and the message is
    // given. A sheet without rows counts 0 and passes.
    if (unanswered > 0)
        framework::MensErro(msgPadrao.Msg("Aval_N_Inf"), true);
}

// Only NotStarted is changed, so repeated calls do nothing more, and a closed or concluded quote
// keeps its status.
void TfrmPesqSatisf::markQuotePending() {
    if (hasCurrentQuote() && currentQuoteStatus() == data::SurveyStatus::NotStarted)
        setQuoteStatus(data::SurveyStatus::Pending);
}

// Ending the edit with a post runs cdsPesqSatisfBeforePost and cdsPesqSatisfAfterPost, and the
// latter sends the change. A failed send throws through here, which stops callers before they
// close, replace or leave the data.
void TfrmPesqSatisf::postPendingSheetEdit() {
    if (cdsPesqSatisf.active())
        cdsPesqSatisf.checkBrowseMode();
}

bool TfrmPesqSatisf::hasCurrentQuote() const {
    return cdsOrca.active() && !cdsOrca.isEmpty();
}

// Gives the empty text when there is no quote. The commands that send these values as keys are
// enabled only for a pending or closed status, which needs a current quote.
std::string TfrmPesqSatisf::quoteField(std::string_view fieldName) const {
    return hasCurrentQuote() ? cdsOrca.fieldByName(fieldName).asString() : std::string();
}

// Writes to the quote list on the screen and sends nothing itself; for closing and reopening,
// setSurveyClosing has told the server before it calls this.
void TfrmPesqSatisf::setQuoteStatus(std::string_view status) {
    if (!cdsOrca.active() || cdsOrca.isEmpty())
        return;
    cdsOrca.edit();
    cdsOrca.fieldByName("IDSTATUSAUDI").setAsString(status);
    cdsOrca.post();
}

bool TfrmPesqSatisf::sheetHasRows() const {
    return cdsPesqSatisf.active() && !cdsPesqSatisf.isEmpty();
}

bool TfrmPesqSatisf::answerColumnSelected() const {
    const data::Field* field = dbgPesquisa.selectedField();
    return field && field->fieldName() == answerField;
}

// Empties only the list offered in the grid. The rows of cdsResposta stay, and
// cdsPesqSatisfBeforePost still searches them.
void TfrmPesqSatisf::clearAnswerPickList() {
    dbgPesquisa.column(IndiceCol(dbgPesquisa, answerField)).clearPickList();
}

} // namespace pqv::survey
