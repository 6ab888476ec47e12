/*
 * Bridges the borrowed form of a quote list row and the owning QuoteListEntry: entry() copies the
 * texts out, and of() builds views over an existing entry.
 */
#pragma once

#include "appserver/model/QuoteListEntry.h"

#include <string>
#include <string_view>

namespace pqv::appserver {

// One row of the quote list as the store reads it, without copying its texts: valid only while the
// visitor that receives it runs.
struct QuoteListRow {
    std::string_view branchCode;
    std::string_view number;
    std::string_view sequence;
    std::string_view eventDate;
    std::string_view eventTypeCode;
    std::string_view eventTypeName;
    std::string_view serviceTypeCode;
    std::string_view serviceTypeName;
    std::string_view clientCode;
    std::string_view clientTradeName;
    std::string_view situation;
    SurveyStatus surveyStatus { SurveyStatus::NotStarted };

    // Makes a copy that may outlive the row. The inner braces fill Quote by position, so they
    // follow Quote's field order, not this struct's; two swapped texts would still compile.
    QuoteListEntry entry() const {
        return { { std::string(branchCode), std::string(number), std::string(sequence),
                   std::string(eventDate), std::string(eventTypeCode), std::string(serviceTypeCode),
                   std::string(clientCode), std::string(situation), surveyStatus },
                 std::string(eventTypeName),
                 std::string(serviceTypeName),
                 std::string(clientTradeName) };
    }

    // Copies no text: the views point into the given entry, which must stay alive and unchanged
    // while the row is used.
    static QuoteListRow of(const QuoteListEntry& entry) {
        const Quote& q = entry.quote;
        return { q.branchCode,      q.number,
                 q.sequence,        q.eventDate,
                 q.eventTypeCode,   entry.eventTypeName,
                 q.serviceTypeCode, entry.serviceTypeName,
                 q.clientCode,      entry.clientTradeName,
                 q.situation,       q.surveyStatus };
    }
};

} // namespace pqv::appserver
