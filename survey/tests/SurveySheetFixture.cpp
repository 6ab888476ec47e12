/*
 * Builds packets from rows written as name and value pairs, and scripts the recording server with
 * them so that a test can open the survey screen on known data. The row helpers feed packetOf,
 * whose packets become the standing answers of the survey calls. openWith must run first, since
 * the recorder exists only once the screen is open; after that a test may replace the survey or
 * the answers at any point, and the next request sees the new script. Opening and showing the page
 * both end by forgetting calls and messages, so a test sees only what its own steps cause.
 */
#include "survey/tests/SurveySheetFixture.h"

#include "rpc/MethodResult.h"
#include "toolkit/data/PacketBuilder.h"

namespace pqv::survey::testing {

// The field list decides which values are written and in what order. A name in a row that is not
// in the field list is ignored without an error, so a misspelt name shows up as a null value.
data::Packet packetOf(const std::vector<data::FieldDef>& fields, const std::vector<Row>& rows) {
    data::PacketBuilder builder(fields);
    for (const Row& row : rows) {
        builder.beginRow();
        for (const data::FieldDef& field : fields) {
            const auto found = row.find(field.name);
            builder.add(found == row.end() ? data::Value::null() : found->second);
        }
        builder.endRow();
    }
    return builder.finish();
}

Row quote(const std::string& number, const std::string& status) {
    return { { "CDFILIAL", "0001" },     { "NRORCAEVENTO", number }, { "NRSEQORCAEVE", "01" },
             { "DTEVENTO", "10/03/24" }, { "NMFANTCLIE", "Buffet" }, { "IDSTATUSAUDI", status } };
}

// The last two characters of the key end the tree code: "1001" gives "01.01.01". A key shorter
// than two characters makes substr throw. The quote is fixed to 2024000001, whatever quotes a test
// opens.
Row item(const std::string& key, const std::string& name, const std::string& answerCode,
         const std::string& answerText, const std::string& operatorCode) {
    return { { "CDARVINSPEC", "01.01." + key.substr(key.size() - 2) },
             { "DELETAR", "" },
             { "CDINSPECAO", key },
             { "NMINSPECAO", name },
             { "CDRESPINSPEC", answerCode },
             { "NMRESPINSPEC", answerText },
             { "CDFILIAL", "0001" },
             { "NRORCAEVENTO", "2024000001" },
             { "CDCLIENTE", "C01" },
             { "VRINIFAIXRES", 0.0 },
             { "TXRESPINSAUD", "" },
             { "CDOPERADOR", operatorCode } };
}

std::vector<Row> threeItems() {
    return { item("1001", "Pontualidade", " ", ""), item("1002", "Cardápio", "BO", "Bom", "ANA"),
             item("1003", "Atendimento", " ", "") };
}

// The order matters: tests compare the pick list with these texts in this sequence.
Answers fourAnswers() {
    return { { "OT", "Ótimo" }, { "BO", "Bom" }, { "RE", "Regular" }, { "RU", "Ruim" } };
}

// at(0) throws if the recorded call carried no arguments, instead of reading past the end.
data::Packet sentDelta(const server::RecordedCall& call) {
    return rpc::PacketVariant::toPacket(call.arguments.at(0));
}

std::string valueText(const data::Packet& packet, std::size_t row, std::string_view field) {
    const data::Value value = packet.value(row, field);
    // Null and unassigned are told apart before text() is read, so neither can be mistaken for an
    // empty text.
    return value.isNull() ? "<null>" : value.isUnassigned() ? "<unassigned>" : value.text();
}

TfrmPesqSatisf& SurveySheetScreen::openWith(const std::vector<Row>& quotes, const std::vector<Row>& items,
                                            const Answers& answers) {
    open();
    recorder->setAnswer("GetOrca", testsupport::getOrcaAnswer(packetOf(data::orcaPacketFields(), quotes)));
    serveSurvey(items);
    serveAnswers(answers);
    recorder->setAnswer("SetPesqSatisf", rpc::MethodResult::success());
    recorder->setAnswer("SetFecharPesq", rpc::MethodResult::success());
    // The user leaves the branch panel and confirms the filter dialog: the list comes.
    confirmFilterNext();
    // Moving the focus to the quote grid is what opens the filter dialog, so its confirmation has
    // to be queued beforehand.
    user.focus(form->dbgPadrao);
    // Zero proves that the dialog really opened and used up the queued confirmation.
    EXPECT_EQ(filterDialogsQueued, 0);
    EXPECT_TRUE(errors().empty());
    recorder->clearCalls();
    backend.clearMessages();
    return *form;
}

void SurveySheetScreen::serveSurvey(const std::vector<Row>& items) {
    recorder->setAnswer("GetPesqSatisf",
                        testsupport::successWithPacket(packetOf(data::pesqSatisfPacketFields(), items)));
}

void SurveySheetScreen::serveAnswers(const Answers& answers) {
    std::vector<Row> rows;
    for (const auto& [code, text] : answers)
        rows.push_back({ { "CDRESPINSPEC", code }, { "NMRESPINSPEC", text } });
    recorder->setAnswer("GetResposta",
                        testsupport::successWithPacket(packetOf(data::respostaPacketFields(), rows)));
}

// A test that checks the requests or errors of the page change itself selects the tab directly,
// because this helper drops them.
void SurveySheetScreen::showSurveyPage() {
    user.selectTab(form->pgcPadrao, form->tshPesquisa);
    recorder->clearCalls();
    backend.clearMessages();
}

std::vector<std::string> SurveySheetScreen::errorsShown() const {
    std::vector<std::string> texts;
    for (const ui::RecordedMessage& message : errors())
        texts.push_back(message.text);
    return texts;
}

} // namespace pqv::survey::testing
