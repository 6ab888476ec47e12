#pragma once

#include <string>

namespace pqv::appserver {

// One allowed answer of an indicator (RESPINSPEC); an indicator's answers are kept in their order.
struct AllowedAnswer {
    std::string indicatorKey; // CDINSPECAO, 10
    std::string code;         // CDRESPINSPEC, 5
    std::string text;         // NMRESPINSPEC, 50

    bool operator==(const AllowedAnswer&) const = default;
};

} // namespace pqv::appserver
