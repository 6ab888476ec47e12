#pragma once

#include <string>
#include <vector>

namespace pqv::appserver {

// One recorded answer of an indicator with the quote it belongs to, as the survey results list them.
struct SurveyObservation {
    std::string branchCode;   // CDFILIAL
    std::string quoteNumber;  // NRORCAEVENTO
    std::string eventDate;    // DTEVENTO, "YYYYMMDD"
    std::string clientCode;   // CDCLIENTE
    std::string clientName;   // NMFANTCLIE
    std::string answerCode;   // CDRESPINSPEC, empty for no answer (an observation only)
    std::string answerText;   // NMRESPINSPEC
    std::string observation;  // TXRESPINSAUD
    std::string operatorCode; // CDOPERADOR

    bool operator==(const SurveyObservation&) const = default;
};

// The first rows of a list of recorded answers, and whether there were more.
struct SurveyObservations {
    std::vector<SurveyObservation> rows;
    bool more { false };
};

} // namespace pqv::appserver
