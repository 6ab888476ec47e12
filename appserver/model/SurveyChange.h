#pragma once

#include "appserver/model/SurveyItemValues.h"

namespace pqv::appserver {

// One entry of a survey sheet's change log. A modification carries the row's values as they were when
// read (original) and as they are now (current); a deletion carries the deleted values in original; an
// insertion carries the new row in current.
struct SurveyChange {
    enum class Kind { Modification, Deletion, Insertion };

    Kind kind { Kind::Modification };
    SurveyItemValues original;
    SurveyItemValues current;

    bool operator==(const SurveyChange&) const = default;
};

} // namespace pqv::appserver
