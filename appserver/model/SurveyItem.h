#pragma once

#include <string>

namespace pqv::appserver {

// One row of a quote's survey sheet: an indicator with the answer recorded for it. An indicator without
// an answer has the answer code " " and an empty answer text.
struct SurveyItem {
    std::string treeCode;      // CDARVINSPEC
    std::string indicatorKey;  // CDINSPECAO
    std::string indicatorText; // NMINSPECAO
    std::string answerCode;    // CDRESPINSPEC
    std::string answerText;    // NMRESPINSPEC
    std::string branchCode;    // CDFILIAL
    std::string quoteNumber;   // NRORCAEVENTO
    std::string clientCode;    // CDCLIENTE
    double rangeStart { 0 };   // VRINIFAIXRES
    std::string observation;   // TXRESPINSAUD
    std::string operatorCode;  // CDOPERADOR

    bool operator==(const SurveyItem&) const = default;
};

} // namespace pqv::appserver
