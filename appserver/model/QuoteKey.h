#pragma once

#include <string>

namespace pqv::appserver {

// What names one event quote and its survey: the branch code and the quote number.
struct QuoteKey {
    std::string branchCode;
    std::string quoteNumber;

    bool operator==(const QuoteKey&) const = default;
};

} // namespace pqv::appserver
