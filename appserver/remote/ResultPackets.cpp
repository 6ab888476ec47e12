/*
 * Builds the data packets for the survey counts, the observations and the monthly trend. Each
 * packet function opens a builder with its matching field list and writes one row per entry.
 * Values are added by position, so a change to a field list needs the same change in the order of
 * the add calls. The functions that carry stored texts have unencodable characters replaced and
 * add their number to the caller's counter.
 */
#include "appserver/remote/ResultPackets.h"

#include "toolkit/data/PacketBuilder.h"

namespace pqv::appserver {

namespace {

using data::FieldDef;
using data::FieldType;

FieldDef text(const char* name, int size) {
    return { name, FieldType::Text, size };
}

FieldDef integer(const char* name) {
    return { name, FieldType::Integer, 0 };
}

// "YYYYMMDD" as "DD/MM/YYYY"; anything else as it is.
std::string shownDate(const std::string& stored) {
    // "20240315" becomes "15/03/2024". Only the length is tested, not that the characters are
    // digits; it also keeps the substr calls in range.
    if (stored.size() != 8)
        return stored;
    return stored.substr(6, 2) + "/" + stored.substr(4, 2) + "/" + stored.substr(0, 4);
}

} // namespace

// These seven fields pair one to one with the seven add calls in answerCounts().
std::vector<data::FieldDef> ResultPackets::answerCountFields() {
    return { text("CDARVINSPEC", 10), text("CDINSPECAO", 10),   text("NMINSPECAO", 200),
             text("CDRESPINSPEC", 5), text("NMRESPINSPEC", 50), integer("QTRESPOSTA"),
             integer("QTSEMRESPOSTA") };
}

std::vector<data::FieldDef> ResultPackets::statusCountFields() {
    return { text("IDSTATUSAUDI", 1), integer("QTORCAMENTO") };
}

std::vector<data::FieldDef> ResultPackets::observationFields() {
    return { text("CDFILIAL", 4),      text("NRORCAEVENTO", 10),  text("DTEVENTO", 10),
             text("CDCLIENTE", 21),    text("NMFANTCLIE", 50),    text("CDRESPINSPEC", 5),
             text("NMRESPINSPEC", 50), text("TXRESPINSAUD", 200), text("CDOPERADOR", 12) };
}

std::vector<data::FieldDef> ResultPackets::trendAnswerFields() {
    return { text("MESEVENTO", 6), text("CDINSPECAO", 10), text("CDRESPINSPEC", 5), integer("QTRESPOSTA") };
}

std::vector<data::FieldDef> ResultPackets::trendMonthFields() {
    return { text("MESEVENTO", 6), integer("QTPESQUISA") };
}

data::Packet ResultPackets::answerCounts(const SurveyResults& results, std::size_t& replaced) {
    data::PacketBuilder builder(answerCountFields(), data::PacketBuilder::UnencodableText::Replace);
    for (const auto& row : results.answers)
        builder.beginRow()
            .addText(row.indicatorTreeCode)
            .addText(row.indicatorKey)
            .addText(row.indicatorText)
            .addText(row.answerCode)
            .addText(row.answerText)
            .addInteger(row.count)
            .addInteger(row.unanswered)
            .endRow();
    // Added, not assigned, so that one counter can run over several packets of the same answer.
    replaced += builder.replacedCharacters();
    return builder.finish();
}

data::Packet ResultPackets::statusCounts(const SurveyResults& results) {
    // Built without Replace and without a counter: a row is a status code and a number, with no
    // free text.
    data::PacketBuilder builder(statusCountFields());
    for (const auto& row : results.statuses)
        builder.beginRow().addText(surveyStatusCode(row.status)).addInteger(row.quotes).endRow();
    return builder.finish();
}

// The event date is the one value reshaped here; DTEVENTO is 10 wide to hold "DD/MM/YYYY".
data::Packet ResultPackets::observations(const SurveyObservations& observations, std::size_t& replaced) {
    data::PacketBuilder builder(observationFields(), data::PacketBuilder::UnencodableText::Replace);
    for (const auto& row : observations.rows)
        builder.beginRow()
            .addText(row.branchCode)
            .addText(row.quoteNumber)
            .addText(shownDate(row.eventDate))
            .addText(row.clientCode)
            .addText(row.clientName)
            .addText(row.answerCode)
            .addText(row.answerText)
            .addText(row.observation)
            .addText(row.operatorCode)
            .endRow();
    replaced += builder.replacedCharacters();
    // With no observations the loop is skipped and the packet has its fields but no rows.
    return builder.finish();
}

data::Packet ResultPackets::trendAnswers(const SurveyTrend& trend, std::size_t& replaced) {
    data::PacketBuilder builder(trendAnswerFields(), data::PacketBuilder::UnencodableText::Replace);
    // Rows name the indicator and the answer by code only; answerCounts() is the packet that
    // carries their texts.
    for (const auto& row : trend.answers)
        builder.beginRow()
            .addText(row.month)
            .addText(row.indicatorKey)
            .addText(row.answerCode)
            .addInteger(row.count)
            .endRow();
    replaced += builder.replacedCharacters();
    return builder.finish();
}

// MESEVENTO is in this packet and in that of trendAnswers(), so a month's total can be matched
// with its counts per answer.
data::Packet ResultPackets::trendMonths(const SurveyTrend& trend) {
    data::PacketBuilder builder(trendMonthFields());
    for (const auto& row : trend.months)
        builder.beginRow().addText(row.month).addInteger(row.surveys).endRow();
    return builder.finish();
}

} // namespace pqv::appserver
