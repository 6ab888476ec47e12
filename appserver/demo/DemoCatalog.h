#pragma once

#include "appserver/model/Catalog.h"

#include <cstdint>

namespace pqv::appserver {

// The demo reference data: five branches, a few hundred clients (people by CPF, companies by CNPJ, with
// valid check digits), the service and event types of a catering company, and ten survey indicators
// with three to six allowed answers each. The same seed gives the same data, which is how the host's
// local database and the server's store get the same codes.
class DemoCatalog {
public:
    static constexpr std::uint64_t defaultSeed = 31400;

    static Catalog generate(std::uint64_t seed = defaultSeed);
};

} // namespace pqv::appserver
