#pragma once

#include "appserver/model/AllowedAnswer.h"
#include "appserver/model/QuoteListEntry.h"
#include "appserver/model/QuoteListRow.h"
#include "appserver/model/SurveyChange.h"
#include "appserver/model/SurveyItem.h"

#include "toolkit/data/Packet.h"
#include "toolkit/data/PacketBuilder.h"

#include <cstddef>
#include <vector>

namespace pqv::appserver {

// The data packets of the survey screen's tables, as the server builds and reads them: the quote list
// (the fields of cdsOrca), the survey sheet (cdsPesqSatisf) and the allowed answers (cdsResposta), and
// the sheet's change log coming back as a delta.
class SurveyPackets {
public:
    // The most rows a survey sheet's delta may hold (a sheet has one row per indicator).
    static constexpr std::size_t maximumChangeRows = 5000;

    static std::vector<data::FieldDef> quoteListFields();
    static std::vector<data::FieldDef> surveySheetFields();
    static std::vector<data::FieldDef> answerFields();

    // The event date goes out as "DD/MM/AA", the form the list shows.
    static data::Packet quoteList(const std::vector<QuoteListEntry>& entries);
    // Adds one row to a builder of quoteListFields().
    static void addQuote(data::PacketBuilder& builder, const QuoteListRow& row);
    // The texts read from the store go in as the screens can keep them: a character outside Windows-1252
    // (a row another program wrote) as "?", counted in `replaced`; the store keeps what it has.
    static data::Packet surveySheet(const std::vector<SurveyItem>& items, std::size_t& replaced);
    static data::Packet answers(const std::vector<AllowedAnswer>& answers, std::size_t& replaced);

    // The changes of a delta of the survey sheet, in order. A modification is an Unmodified row followed
    // by its Modified row, whose unassigned fields keep the original values. Throws Refusal (Portuguese)
    // when the delta has no field naming the row or its rows are not in that shape.
    static std::vector<SurveyChange> changes(const data::Packet& delta);
};

} // namespace pqv::appserver
