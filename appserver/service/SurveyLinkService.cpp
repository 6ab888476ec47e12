/*
 * Issues survey links and resolves the tokens that customers bring back. Issuing makes a random
 * token, stores its hash with an expiry time, and returns the token itself inside the URL. Opening
 * hashes the presented token and looks that hash up, so the plain token never has to be stored.
 * Both directions use the same clock, whose texts must have the fixed UTC form that daysAfter()
 * parses.
 */
#include "appserver/service/SurveyLinkService.h"

#include "appserver/auth/LinkToken.h"
#include "appserver/service/InputCheck.h"
#include "appserver/store/Refusal.h"
#include "appserver/store/StoreError.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace pqv::appserver {

SurveyLinkService::SurveyLinkService(Store& store, SurveyLinkSettings settings, Clock clock)
    : m_store(store)
    , m_settings(std::move(settings))
    , m_clock(std::move(clock)) {}

std::string SurveyLinkService::daysAfter(const std::string& time, int days) {
    std::tm utc {};
    if (std::sscanf(time.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec) != 6)
        throw std::invalid_argument("Hora inválida: \"" + time + "\"");
    // std::tm counts years from 1900 and months from 0, unlike the text.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm reads the fields as UTC, so each day is exactly 24 hours and month ends carry over:
    // "2024-02-28 10:00:00" plus 2 days gives "2024-03-01 10:00:00".
    const std::time_t later = timegm(&utc) + static_cast<std::time_t>(days) * 24 * 3600;
    std::tm result {};
    gmtime_r(&later, &result);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &result);
    return text;
}

MethodResult<IssuedLink> SurveyLinkService::GetLinkPesq(const std::string& sessionOperator,
                                                        const std::string& branchCode,
                                                        const std::string& quoteNumber) const {
    using Result = MethodResult<IssuedLink>;
    try {
        InputCheck::code(branchCode, 4, "filial");
        InputCheck::code(quoteNumber, 10, "número do orçamento");
        if (InputCheck::blank(sessionOperator))
            throw Refusal("A sessão não tem operador; o link da pesquisa não pode ser gerado.");
        if (m_settings.linkBase.empty())
            throw Refusal("Este servidor não tem o endereço da página de pesquisa dos clientes "
                          "(--web-listen ou --web-link-base); o link não pode ser gerado.");
        const std::string token = LinkToken::generate();
        const std::string now = m_clock();
        SurveyLink link { LinkToken::hash(token), branchCode, quoteNumber,
                          sessionOperator,        now,        daysAfter(now, m_settings.validDays) };
        // The link is stored before the URL is returned, so a refusal or failure here never hands
        // out a URL. After this call the token exists in the returned URL alone and cannot be
        // recovered from the store.
        m_store.issueSurveyLink(link);
        return Result { Result::Outcome::Done,
                        {},
                        { m_settings.linkBase + std::string(pathPrefix) + token, link.expiresAt } };
    } catch (const Refusal& refusal) {
        return Result { Result::Outcome::Refused, refusal.what(), {} };
    } catch (const StoreError& failure) {
        return Result { Result::Outcome::Failed,
                        std::string("Falha no banco de dados: ") + failure.what(),
                        {} };
    }
}

std::optional<SurveyLinkTarget> SurveyLinkService::open(std::string_view token) const {
    if (!LinkToken::wellFormed(token))
        return std::nullopt;
    auto found = m_store.findSurveyLink(LinkToken::hash(token));
    // Comparing the texts as strings is comparing times, because both have the same fixed-width
    // form. A link is already expired at the very second of expiresAt.
    if (!found || m_clock() >= found->link.expiresAt)
        return std::nullopt;
    return found;
}

} // namespace pqv::appserver
