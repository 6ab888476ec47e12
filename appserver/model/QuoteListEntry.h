#pragma once

#include "appserver/model/Quote.h"

#include <string>

namespace pqv::appserver {

// One row of the quote list: the quote with the names of its event type, service type and client.
struct QuoteListEntry {
    Quote quote;
    std::string eventTypeName;   // NMTIPOEVENTO, 30
    std::string serviceTypeName; // NMTPSERVEVEN, 30
    std::string clientTradeName; // NMFANTCLIE, 50

    bool operator==(const QuoteListEntry&) const = default;
};

} // namespace pqv::appserver
