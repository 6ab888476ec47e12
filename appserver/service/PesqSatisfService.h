#pragma once

#include "appserver/model/AllowedAnswer.h"
#include "appserver/model/QuoteListEntry.h"
#include "appserver/model/SurveyChange.h"
#include "appserver/model/SurveyItem.h"
#include "appserver/service/MethodResult.h"
#include "appserver/service/QuoteQuery.h"
#include "appserver/store/Store.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace pqv::appserver {

// The methods of the server object "pqv31400.rdmPesqSatisf" over a store, in records: the six of the survey
// screen and the three of the survey results screen. They check what a screen sends, leave the survey's rules
// to the store, and answer a refusal as a Portuguese message in place of an exception. Each call is one
// transaction of the store. The rules are in docs/server.md.
class PesqSatisfService {
public:
    using NoValue = std::monostate;
    // The time stamped into saved answers: UTC, "YYYY-MM-DD HH:MM:SS".
    using Clock = std::function<std::string()>;

    explicit PesqSatisfService(Store& store, Clock clock = systemClock);

    MethodResult<std::vector<QuoteListEntry>> GetOrca(const QuoteQuery& query) const;
    MethodResult<std::vector<QuoteListEntry>> GetOrcaStatusMaiorUm(const QuoteQuery& query) const;
    // The same, handing the quotes one by one to the visitor (for building a packet without copies).
    MethodResult<NoValue> GetOrca(const QuoteQuery& query, const Store::QuoteVisitor& visitor) const;
    MethodResult<NoValue> GetOrcaStatusMaiorUm(const QuoteQuery& query,
                                               const Store::QuoteVisitor& visitor) const;
    MethodResult<std::vector<SurveyItem>> GetPesqSatisf(const std::string& branchCode,
                                                        const std::string& quoteNumber) const;
    MethodResult<std::vector<AllowedAnswer>> GetResposta(const std::string& indicatorKey) const;
    // Applies the sheet's change log on behalf of the session's operator.
    // Both writes are refused, with nothing kept, when they cannot commit before the call's deadline.
    MethodResult<NoValue> SetPesqSatisf(const std::string& sessionOperator,
                                        const std::vector<SurveyChange>& changes,
                                        CallDeadline deadline = NoDeadline) const;
    MethodResult<NoValue> SetFecharPesq(const std::string& status, const std::string& branchCode,
                                        const std::string& quoteNumber, const std::string& sequence,
                                        CallDeadline deadline = NoDeadline) const;

    // What the surveys of the quotes of the query add up to (the query as GetOrca takes it).
    MethodResult<SurveyResults> GetResultadoPesq(const QuoteQuery& query) const;
    // The recorded answers of one indicator in the quotes of the query, with that answer code only unless
    // it is blank; newest event first, at most observationLimit rows.
    MethodResult<SurveyObservations> GetObservacoesPesq(const QuoteQuery& query,
                                                        const std::string& indicatorKey,
                                                        const std::string& answerCode) const;
    static constexpr std::size_t observationLimit = 1000;
    // The same surveys month by month of their event date (the query as GetOrca takes it): per month, the
    // surveys holding each answer of each indicator and those holding any; at most trendRowLimit counts.
    MethodResult<SurveyTrend> GetEvolucaoPesq(const QuoteQuery& query) const;
    static constexpr std::size_t trendRowLimit = 100000;

    static std::string systemClock();

private:
    enum class StatusRule { PendingCoversNotStarted, AboveOne };

    QuoteFilter quoteFilter(const QuoteQuery& query, StatusRule rule) const;

    Store& m_store;
    Clock m_clock;
};

} // namespace pqv::appserver
