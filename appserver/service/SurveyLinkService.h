#pragma once

#include "appserver/model/SurveyLink.h"
#include "appserver/service/MethodResult.h"
#include "appserver/service/PesqSatisfService.h"
#include "appserver/store/Store.h"

#include <optional>
#include <string>
#include <string_view>

namespace pqv::appserver {

// Where the links of this server point and how long they work.
struct SurveyLinkSettings {
    // What comes before "/pesquisa/TOKEN": "https://HOST" (with ":PORT" when not the usual one). Empty
    // when this server has no address for the customers' page: it then issues no links.
    std::string linkBase;
    int validDays { 30 };
};

// A link as the survey screen shows it.
struct IssuedLink {
    std::string url;
    std::string expiresAt; // UTC, "YYYY-MM-DD HH:MM:SS"
};

// The customers' survey links: issued for a quote by an operator (GetLinkPesq, beside the six methods),
// opened by the customer's page. A token is 32 random bytes; the store keeps only its hash, and a newer
// link of the same quote replaces the older one.
class SurveyLinkService {
public:
    using Clock = PesqSatisfService::Clock;

    SurveyLinkService(Store& store, SurveyLinkSettings settings,
                      Clock clock = PesqSatisfService::systemClock);

    // A new link to the survey of the quote, issued by the session's operator; the quote's earlier link
    // stops working. Refused for an unknown quote or a closed survey.
    MethodResult<IssuedLink> GetLinkPesq(const std::string& sessionOperator, const std::string& branchCode,
                                         const std::string& quoteNumber) const;

    // The link that the token opens while it works; nothing when the token is malformed, unknown,
    // replaced by a newer link or expired (the page does not tell which). A failure of the database
    // throws StoreError.
    std::optional<SurveyLinkTarget> open(std::string_view token) const;

    // The path of a token's page: "/pesquisa/TOKEN".
    static constexpr std::string_view pathPrefix = "/pesquisa/";

    // The UTC time text that many days after the given one (both "YYYY-MM-DD HH:MM:SS").
    static std::string daysAfter(const std::string& time, int days);

private:
    Store& m_store;
    SurveyLinkSettings m_settings;
    Clock m_clock;
};

} // namespace pqv::appserver
