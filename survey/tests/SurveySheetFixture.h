#pragma once

// The survey screen with a scripted quote list, survey and allowed answers: the quote list is loaded as
// a filtering loads it, and the recording server answers every survey call from the script.
#include "survey/tests/SurveyScreenFixture.h"

#include "toolkit/data/Packet.h"
#include "toolkit/data/Value.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pqv::survey::testing {

// One row of a packet, by field name; the fields not named are null.
using Row = std::map<std::string, data::Value>;
using Answers = std::vector<std::pair<std::string, std::string>>; // code, text

data::Packet packetOf(const std::vector<data::FieldDef>& fields, const std::vector<Row>& rows);

// A quote of branch 0001 with the given number and survey status, sequence "01".
Row quote(const std::string& number, const std::string& status);
// An indicator of the survey of quote 0001/2024000001 with its answer (code " " and empty text: none).
Row item(const std::string& key, const std::string& name, const std::string& answerCode,
         const std::string& answerText, const std::string& operatorCode = "");
// The survey most tests use: three indicators, the second one answered "Bom".
std::vector<Row> threeItems();
// The allowed answers most tests use.
Answers fourAnswers();

// The delta that a recorded SetPesqSatisf call carried.
data::Packet sentDelta(const server::RecordedCall& call);
// A value of a packet row as text: "<null>" and "<unassigned>" for those.
std::string valueText(const data::Packet& packet, std::size_t row, std::string_view field);

class SurveySheetScreen : public testsupport::SurveyScreen {
protected:
    // Opens the screen and filters as the user does, which loads these quotes; the survey calls are answered
    // with `items` and `answers`, every save and close succeeds. The calls made so far are forgotten.
    TfrmPesqSatisf& openWith(const std::vector<Row>& quotes, const std::vector<Row>& items,
                             const Answers& answers);
    void serveSurvey(const std::vector<Row>& items);
    void serveAnswers(const Answers& answers);
    // The user opens the survey page by its tab; the calls and messages so far are forgotten.
    void showSurveyPage();

    int answerColumn() const { return form->dbgPesquisa.columnOfField("NMRESPINSPEC"); }
    std::vector<std::string> pickList() const { return form->dbgPesquisa.column(answerColumn()).pickList(); }
    std::string cell(int row, std::string_view field) const {
        return form->dbgPesquisa.cellText(row, form->dbgPesquisa.columnOfField(field));
    }
    std::string sheetValue(std::string_view field) const {
        return form->cdsPesqSatisf.fieldByName(field).asString();
    }
    std::string quoteStatus() const { return form->cdsOrca.fieldByName("IDSTATUSAUDI").asString(); }
    std::vector<std::string> errorsShown() const;
};

} // namespace pqv::survey::testing
