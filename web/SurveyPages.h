#pragma once

#include "web/SurveyPageModel.h"

#include <string>
#include <string_view>

namespace pqv::web {

// The pages of the customers' survey, in Brazilian Portuguese, written for a phone's width first and
// usable with the keyboard alone; none needs JavaScript. Every text from the store or the request goes
// through Html's escaping.
class SurveyPages {
public:
    // The survey: a form of radio buttons and observation boxes, or, for a closed survey, the recorded
    // answers read-only under "Pesquisa encerrada".
    static std::string survey(const SurveyPageModel& model);
    // After a submission: thanks, and the way back to the answers.
    static std::string thanks(const SurveyPageModel& model);
    // A page with a title and a message only (invalid link, refused request).
    static std::string message(std::string_view title, std::string_view text);

    // The text of the page of an unknown, expired or replaced link, which does not tell which.
    static constexpr std::string_view invalidLink = "Link inválido ou expirado";
    // The size of an observation (TXRESPINSAUD), in characters.
    static constexpr std::size_t observationSize = 200;

    // The style sheet the pages link to, served at stylesheetPath.
    static std::string_view stylesheet();
    static constexpr std::string_view stylesheetPath = "/pesquisa.css";
};

} // namespace pqv::web
