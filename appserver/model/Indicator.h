#pragma once

#include <string>

namespace pqv::appserver {

// A survey indicator (INSPECAO).
struct Indicator {
    std::string key;         // CDINSPECAO, 10: selects the allowed answers
    std::string treeCode;    // CDARVINSPEC, 10: the code shown, in the form "99.99.99"
    std::string text;        // NMINSPECAO, 200
    double rangeStart { 0 }; // VRINIFAIXRES

    bool operator==(const Indicator&) const = default;
};

} // namespace pqv::appserver
