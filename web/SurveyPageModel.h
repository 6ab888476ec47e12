#pragma once

#include "appserver/model/AllowedAnswer.h"

#include <string>
#include <vector>

namespace pqv::web {

// One indicator of the customer's page: its allowed answers in their order, the answer and observation
// shown, and the version of the stored row the page was made from (see SurveySubmission).
struct PageIndicator {
    std::string key;
    std::string text;
    std::vector<appserver::AllowedAnswer> answers;
    std::string chosenCode; // empty: none chosen
    std::string observation;
    std::string version;
};

// What the survey page of one link shows.
struct SurveyPageModel {
    enum class Notice { None, Error, Conflict };

    std::string company;
    std::string branchName;
    std::string quoteNumber;
    std::string eventDate; // "DD/MM/YYYY"
    std::string eventType;
    std::string formPath; // "/pesquisa/TOKEN"
    std::string formToken;
    bool closed { false };
    Notice notice { Notice::None };
    std::string noticeText;
    std::vector<PageIndicator> indicators;
};

} // namespace pqv::web
