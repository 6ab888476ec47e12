#pragma once

#include <optional>
#include <string>

namespace pqv::appserver {

// The recorded answer of one indicator of one quote's survey (RESPINSAUD). The answer code is absent
// when only an observation was kept.
struct RecordedAnswer {
    std::string branchCode;                // CDFILIAL
    std::string quoteNumber;               // NRORCAEVENTO
    std::string indicatorKey;              // CDINSPECAO
    std::optional<std::string> answerCode; // CDRESPINSPEC, 5
    std::string observation;               // TXRESPINSAUD, 200
    std::string operatorCode;              // CDOPERADOR, 12
    std::string recordedAt;                // DTRESPINSAUD: UTC, "YYYY-MM-DD HH:MM:SS"

    bool operator==(const RecordedAnswer&) const = default;
};

} // namespace pqv::appserver
