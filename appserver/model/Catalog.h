#pragma once

#include "appserver/model/AllowedAnswer.h"
#include "appserver/model/Branch.h"
#include "appserver/model/Client.h"
#include "appserver/model/EventType.h"
#include "appserver/model/Indicator.h"
#include "appserver/model/ServiceType.h"

#include <vector>

namespace pqv::appserver {

// The reference data of a store: branches, clients, types, survey indicators and their allowed answers
// (each indicator's answers in their order).
struct Catalog {
    std::vector<Branch> branches;
    std::vector<Client> clients;
    std::vector<ServiceType> serviceTypes;
    std::vector<EventType> eventTypes;
    std::vector<Indicator> indicators;
    std::vector<AllowedAnswer> allowedAnswers;
};

} // namespace pqv::appserver
