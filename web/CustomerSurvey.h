#pragma once

#include "web/LookupLimiter.h"
#include "web/SurveyPageModel.h"
#include "web/WebExchange.h"

#include "appserver/service/PesqSatisfService.h"
#include "appserver/service/SurveyLinkService.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace pqv::web {

struct CustomerSurveySettings {
    // The name at the top of every page; the branch's name when empty.
    std::string company;
    // Look-ups that find no link that one address may make per minute (see LookupLimiter).
    unsigned failedLookupsPerMinute { 10 };
    // How long a submission may take to commit; past it nothing is kept.
    std::chrono::milliseconds writeDeadline { std::chrono::seconds(20) };
};

// The customers' survey page over the service layer: GET of a link shows the survey, POST applies the
// answers through the same rules as SetPesqSatisf, stamped with the operator "CLIENTE". An unknown,
// expired or replaced link gets one page, "Link inválido ou expirado", with status 404. Safe to call from
// several threads at once.
class CustomerSurvey {
public:
    CustomerSurvey(appserver::Store& store, appserver::SurveyLinkSettings links,
                   CustomerSurveySettings settings,
                   appserver::PesqSatisfService::Clock clock = appserver::PesqSatisfService::systemClock);

    WebResponse handle(const WebRequest& request);

    // What a log line shows of a request's target: a link's path with its token replaced by the first
    // digits of the token's hash.
    static std::string loggedTarget(std::string_view target);

    // The cookie that carries the form token.
    static constexpr std::string_view formCookie = "pqv_formulario";

private:
    struct Sheet;

    WebResponse showSurvey(const appserver::SurveyLinkTarget& target, const WebRequest& request);
    WebResponse submit(const appserver::SurveyLinkTarget& target, const WebRequest& request);
    // The survey of the link's quote with every indicator's allowed answers.
    Sheet readSheet(const appserver::SurveyLinkTarget& target) const;
    // The page of the link at `path` (the request's target).
    SurveyPageModel pageModel(const appserver::SurveyLinkTarget& target, const Sheet& sheet,
                              const std::string& formToken, const std::string& path) const;
    WebResponse surveyPage(unsigned status, SurveyPageModel model, const std::string& setCookie = {}) const;
    // The allowed answers of an indicator, read again from the store once they are older than
    // answerCacheLife: every page needs those of every indicator, and they change rarely (a submission of
    // an answer removed meanwhile is still refused by the store's rules).
    std::vector<appserver::AllowedAnswer> allowedAnswers(const std::string& indicatorKey) const;
    static constexpr std::chrono::seconds answerCacheLife { 10 };

    appserver::PesqSatisfService m_service;
    appserver::SurveyLinkService m_links;
    CustomerSurveySettings m_settings;
    LookupLimiter m_limiter;
    struct CachedAnswers {
        std::chrono::steady_clock::time_point read;
        std::vector<appserver::AllowedAnswer> answers;
    };
    mutable std::mutex m_answerMutex;
    mutable std::map<std::string, CachedAnswers, std::less<>> m_answerCache;
};

} // namespace pqv::web
