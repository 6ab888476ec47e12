#pragma once

#include <string>

namespace pqv::appserver {

// The values of one survey sheet row that a change carries: which indicator of which quote, the answer,
// the observation, the operator stamped into the row and the erase flag ("P", "T" or blank).
struct SurveyItemValues {
    std::string branchCode;   // CDFILIAL
    std::string quoteNumber;  // NRORCAEVENTO
    std::string indicatorKey; // CDINSPECAO
    std::string answerCode;   // CDRESPINSPEC; blank for no answer
    std::string answerText;   // NMRESPINSPEC
    std::string observation;  // TXRESPINSAUD
    std::string operatorCode; // CDOPERADOR
    std::string eraseFlag;    // DELETAR

    bool operator==(const SurveyItemValues&) const = default;
};

} // namespace pqv::appserver
