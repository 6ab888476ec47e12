#pragma once

#include "appserver/model/SurveyStatus.h"

#include <string>

namespace pqv::appserver {

// A customer's link to the survey of one quote (LINKPESQ), as stored: the hash of its token, never the
// token itself, who issued it and when it stops working. A quote has at most one link: a new one replaces
// the old.
struct SurveyLink {
    std::string tokenHash;    // DSHASHTOKEN, 64 hexadecimal digits
    std::string branchCode;   // CDFILIAL
    std::string quoteNumber;  // NRORCAEVENTO
    std::string operatorCode; // CDOPERADOR, who issued it
    std::string createdAt;    // DTCRIACAO, UTC "YYYY-MM-DD HH:MM:SS"
    std::string expiresAt;    // DTEXPIRACAO, the same form

    bool operator==(const SurveyLink&) const = default;
};

// A link found by its token's hash, with what the customer's page shows of its quote.
struct SurveyLinkTarget {
    SurveyLink link;
    std::string branchName;    // NMFILIAL
    std::string eventDate;     // DTEVENTO, "YYYYMMDD"
    std::string eventTypeName; // NMTIPOEVENTO
    std::string sequence;      // NRSEQORCAEVE
    SurveyStatus status { SurveyStatus::NotStarted };

    bool operator==(const SurveyLinkTarget&) const = default;
};

} // namespace pqv::appserver
