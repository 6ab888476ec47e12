#pragma once

#include "appserver/model/AllowedAnswer.h"
#include "appserver/model/SurveyChange.h"
#include "appserver/model/SurveyItem.h"
#include "web/FormFields.h"

#include <string>
#include <vector>

namespace pqv::web {

// What a customer's posted form asks of the survey as it is stored now. Only the indicators whose answer
// or observation the customer changed become changes; one of those whose stored row is no longer the
// version the page showed (an operator changed it meanwhile) makes the whole submission a conflict, so
// nothing is overwritten silently.
struct SubmissionPlan {
    enum class Verdict { Ready, Invalid, Conflict };

    Verdict verdict { Verdict::Ready };
    std::string message; // Invalid: what is wrong, for the customer
    std::vector<appserver::SurveyChange> changes;
};

class SurveySubmission {
public:
    // The operator code stamped into the rows that customers answer.
    static constexpr const char* customerOperator = "CLIENTE";

    // The version of a stored row that a page carries: a digest of its answer, observation and operator.
    static std::string version(const appserver::SurveyItem& item);

    // `answers[k]` are the allowed answers of `items[k]`.
    static SubmissionPlan plan(const std::vector<appserver::SurveyItem>& items,
                               const std::vector<std::vector<appserver::AllowedAnswer>>& answers,
                               const FormFields& fields);

    // The observation as a browser sends it, its line ends made "\n".
    static std::string observationText(std::string_view posted);
    // The stored answer code, empty for none (the store shows none as " ").
    static std::string answerCode(const appserver::SurveyItem& item);
};

} // namespace pqv::web
