#pragma once

#include "appserver/model/SurveyChange.h"

#include <string>
#include <vector>

namespace pqv::appserver {

// A survey sheet's change log as one call applies it: whole or not at all, on behalf of the session's
// operator, stamped with one time.
struct SurveyChangeSet {
    std::string sessionOperator;
    std::string recordedAt; // UTC, "YYYY-MM-DD HH:MM:SS"
    std::vector<SurveyChange> changes;
};

} // namespace pqv::appserver
