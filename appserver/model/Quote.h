#pragma once

#include "appserver/model/SurveyStatus.h"

#include <string>

namespace pqv::appserver {

// An event quote (ORCAEVENTO) as stored.
struct Quote {
    std::string branchCode;                                 // CDFILIAL, 4
    std::string number;                                     // NRORCAEVENTO, 10
    std::string sequence;                                   // NRSEQORCAEVE, fixed 2
    std::string eventDate;                                  // DTEVENTO, 8: "YYYYMMDD"
    std::string eventTypeCode;                              // CDTIPOEVENTO, 3
    std::string serviceTypeCode;                            // CDTPSERVEVEN, 3
    std::string clientCode;                                 // CDCLIENTE, 21
    std::string situation;                                  // IDSITUORCEVE, 1
    SurveyStatus surveyStatus { SurveyStatus::NotStarted }; // IDSTATUSAUDI

    bool operator==(const Quote&) const = default;
};

} // namespace pqv::appserver
