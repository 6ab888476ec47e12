/*
 * Converts between the survey's model types and data packets, in both directions. Outward,
 * quoteList, surveySheet and answers write rows by position against their field lists; addQuote
 * also serves callers that fill a builder of their own row by row. Inward, changes() walks the
 * delta of an edited sheet: SheetColumns finds the columns by name, textOf reads one field and
 * read() fills one side of a change. A malformed delta throws Refusal, so the caller gets the
 * whole list of changes or none.
 */
#include "appserver/remote/SurveyPackets.h"

#include "appserver/store/Refusal.h"

#include "toolkit/data/PacketBuilder.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace pqv::appserver {

namespace {

using data::FieldDef;
using data::FieldType;
using data::UpdateStatus;
using data::Value;

FieldDef text(const char* name, int size) {
    return { name, FieldType::Text, size };
}

FieldDef fixed(const char* name, int size) {
    return { name, FieldType::FixedText, size };
}

// Where each field of a survey sheet row sits in the delta; -1 when the delta does not carry it.
struct SheetColumns {
    // Members are initialised in this order. Because fields are found by name, a delta may order
    // its columns differently from surveySheetFields().
    int branch, quote, indicator, answerCode, answerText, observation, operatorCode, erase;

    explicit SheetColumns(const data::Packet& delta)
        : branch(delta.indexOf("CDFILIAL"))
        , quote(delta.indexOf("NRORCAEVENTO"))
        , indicator(delta.indexOf("CDINSPECAO"))
        , answerCode(delta.indexOf("CDRESPINSPEC"))
        , answerText(delta.indexOf("NMRESPINSPEC"))
        , observation(delta.indexOf("TXRESPINSAUD"))
        , operatorCode(delta.indexOf("CDOPERADOR"))
        , erase(delta.indexOf("DELETAR")) {
        // Without these three a change cannot be tied to its quote and indicator. The other fields
        // may be missing and are then read as empty.
        if (branch < 0 || quote < 0 || indicator < 0)
            throw Refusal("As alterações da pesquisa não identificam o orçamento e o indicador.");
    }
};

// The text of a field of a delta row: empty for a missing field or a null; nothing for an unassigned one.
std::optional<std::string> textOf(const data::Packet& delta, std::size_t row, int field) {
    // Also keeps a negative index away from the lookups below.
    if (field < 0)
        return std::string();
    Value value = delta.value(row, field);
    // Kept apart from null: unassigned leaves the target as it was, while null empties it.
    if (value.isUnassigned())
        return std::nullopt;
    if (value.isNull())
        return std::string();
    if (value.type() != Value::Type::Text)
        throw Refusal("O campo " + delta.fields()[static_cast<std::size_t>(field)].name +
                      " das alterações da pesquisa não é texto.");
    // Moves the text out of the local value instead of copying it.
    return std::move(value).text();
}

// Overwrites only the targets whose field is not unassigned, so what values held before the call
// matters: for a modification, changes() first copies the original into the current side. A field
// that is not text throws Refusal.
void read(const data::Packet& delta, std::size_t row, const SheetColumns& columns, SurveyItemValues& values) {
    const auto assign = [&](int field, std::string& target) {
        if (auto text = textOf(delta, row, field))
            target = std::move(*text);
    };
    assign(columns.branch, values.branchCode);
    assign(columns.quote, values.quoteNumber);
    assign(columns.indicator, values.indicatorKey);
    assign(columns.answerCode, values.answerCode);
    assign(columns.answerText, values.answerText);
    assign(columns.observation, values.observation);
    assign(columns.operatorCode, values.operatorCode);
    assign(columns.erase, values.eraseFlag);
}

} // namespace

// Twelve fields, in the order in which addQuote() adds its values; the two must change together.
std::vector<data::FieldDef> SurveyPackets::quoteListFields() {
    return { text("CDFILIAL", 4),     text("NRORCAEVENTO", 10), fixed("NRSEQORCAEVE", 2),
             text("DTEVENTO", 8),     text("CDTIPOEVENTO", 3),  text("NMTIPOEVENTO", 30),
             text("CDTPSERVEVEN", 3), text("NMTPSERVEVEN", 30), text("CDCLIENTE", 21),
             text("NMFANTCLIE", 50),  text("IDSITUORCEVE", 1),  text("IDSTATUSAUDI", 1) };
}

// Pairs by position with the add calls in surveySheet(). VRINIFAIXRES is the one number among
// texts and needs addFloat there.
std::vector<data::FieldDef> SurveyPackets::surveySheetFields() {
    return { text("CDARVINSPEC", 10),   fixed("DELETAR", 1),
             text("CDINSPECAO", 10),    text("NMINSPECAO", 200),
             text("CDRESPINSPEC", 5),   text("NMRESPINSPEC", 50),
             text("CDFILIAL", 4),       text("NRORCAEVENTO", 10),
             text("CDCLIENTE", 21),     { "VRINIFAIXRES", FieldType::Float, 0 },
             text("TXRESPINSAUD", 200), text("CDOPERADOR", 12) };
}

std::vector<data::FieldDef> SurveyPackets::answerFields() {
    return { text("CDRESPINSPEC", 5), text("NMRESPINSPEC", 50) };
}

data::Packet SurveyPackets::quoteList(const std::vector<QuoteListEntry>& entries) {
    // Asks for no replacement of unencodable characters, unlike surveySheet() and answers().
    data::PacketBuilder builder(quoteListFields());
    for (const auto& entry : entries)
        addQuote(builder, QuoteListRow::of(entry));
    return builder.finish();
}

void SurveyPackets::addQuote(data::PacketBuilder& builder, const QuoteListRow& row) {
    // "YYYYMMDD" goes out as "DD/MM/AA".
    char shown[8];
    // A view, not a copy: it points at the row's text or at shown, which is declared outside the
    // if so that it is still alive when the date is added.
    std::string_view date = row.eventDate;
    // "20240315" becomes "15/03/24", which fits the 8 characters of DTEVENTO. A date of another
    // length goes out as stored.
    if (date.size() == 8) {
        const char text[8] = { date[6], date[7], '/', date[4], date[5], '/', date[2], date[3] };
        std::copy(std::begin(text), std::end(text), shown);
        date = std::string_view(shown, 8);
    }
    builder.beginRow()
        .addText(row.branchCode)
        .addText(row.number)
        .addText(row.sequence)
        .addText(date)
        .addText(row.eventTypeCode)
        .addText(row.eventTypeName)
        .addText(row.serviceTypeCode)
        .addText(row.serviceTypeName)
        .addText(row.clientCode)
        .addText(row.clientTradeName)
        .addText(row.situation)
        .addText(surveyStatusCode(row.surveyStatus))
        .endRow();
}

data::Packet SurveyPackets::surveySheet(const std::vector<SurveyItem>& items, std::size_t& replaced) {
    data::PacketBuilder builder(surveySheetFields(), data::PacketBuilder::UnencodableText::Replace);
    // The empty text in second place is DELETAR: it goes out blank and is read back from a delta
    // as eraseFlag.
    for (const auto& item : items)
        builder.beginRow()
            .addText(item.treeCode)
            .addText("")
            .addText(item.indicatorKey)
            .addText(item.indicatorText)
            .addText(item.answerCode)
            .addText(item.answerText)
            .addText(item.branchCode)
            .addText(item.quoteNumber)
            .addText(item.clientCode)
            .addFloat(item.rangeStart)
            .addText(item.observation)
            .addText(item.operatorCode)
            .endRow();
    replaced += builder.replacedCharacters();
    return builder.finish();
}

data::Packet SurveyPackets::answers(const std::vector<AllowedAnswer>& answers, std::size_t& replaced) {
    data::PacketBuilder builder(answerFields(), data::PacketBuilder::UnencodableText::Replace);
    for (const auto& answer : answers)
        builder.beginRow().addText(answer.code).addText(answer.text).endRow();
    replaced += builder.replacedCharacters();
    return builder.finish();
}

std::vector<SurveyChange> SurveyPackets::changes(const data::Packet& delta) {
    std::vector<SurveyChange> changes;
    // An empty delta is no error and gives no changes. It returns before SheetColumns is built, so
    // its key fields are not looked for.
    if (delta.isEmpty())
        return changes;
    // Each row read costs far more memory than its bytes on the wire: the rows of one call are bounded.
    if (delta.rowCount() > maximumChangeRows)
        throw Refusal("As alterações da pesquisa têm mais de " + std::to_string(maximumChangeRows) +
                      " linhas; grave-as em partes.");
    // An upper bound: a modification takes two rows of the delta but gives one change.
    changes.reserve(delta.rowCount());
    const SheetColumns columns(delta);
    // A modification is an Unmodified row holding the original, followed at once by its Modified
    // row. The statuses Unmodified, Modified, Inserted thus give two changes.
    for (std::size_t row = 0; row < delta.rowCount(); ++row) {
        SurveyChange change;
        switch (delta.status(row)) {
        case UpdateStatus::Unmodified:
            // The bound is tested first, so that status(row + 1) is not asked past the last row.
            if (row + 1 >= delta.rowCount() || delta.status(row + 1) != UpdateStatus::Modified)
                throw Refusal("As alterações da pesquisa estão incompletas: falta a linha modificada.");
            change.kind = SurveyChange::Kind::Modification;
            read(delta, row, columns, change.original);
            // The modified row may leave fields unassigned. If it assigns only CDRESPINSPEC, the
            // current side keeps the branch, the quote, the observation and the rest from here.
            change.current = change.original;
            // The increment consumes the second row of the pair, so that the loop does not meet it
            // again as a stray Modified.
            read(delta, ++row, columns, change.current);
            break;
        case UpdateStatus::Modified:
            // Reached only by a Modified row without its original just before it, since a complete
            // pair is consumed above.
            throw Refusal("As alterações da pesquisa estão incompletas: falta a linha original.");
        case UpdateStatus::Deleted:
            change.kind = SurveyChange::Kind::Deletion;
            // Only the original side is filled for a deletion; current keeps its defaults.
            read(delta, row, columns, change.original);
            break;
        case UpdateStatus::Inserted:
            change.kind = SurveyChange::Kind::Insertion;
            // An insertion has no original: fields left unassigned keep the defaults of current.
            read(delta, row, columns, change.current);
            break;
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace pqv::appserver
