/*
 * Each public method runs its work inside answer(), which turns the two expected exceptions into a
 * MethodResult. Arguments are checked first and the store is called last, so a refused argument
 * never reaches the store. The quote queries share quoteFilter(), which translates the screen's
 * flags, lists and status digits into a QuoteFilter; the list, the results, the trend and the
 * observations therefore select quotes by one set of rules. The service itself holds just the
 * store reference and the clock, which supplies the time stamped into saved answers.
 */
#include "appserver/service/PesqSatisfService.h"

#include "appserver/service/InputCheck.h"
#include "appserver/store/Refusal.h"
#include "appserver/store/StoreError.h"

#include "rpc/TextExcerpt.h"

#include <ctime>

namespace pqv::appserver {

namespace {

// Runs one method: a refusal or a failure of the database becomes the answer's message.
template <typename Value, typename Work>
MethodResult<Value> answer(Work&& work) {
    using Result = MethodResult<Value>;
    try {
        // work() must run inside this try block, which is why callers put their checks in the
        // lambda as well as the store call. Exceptions other than Refusal and StoreError pass
        // through to the caller.
        return Result { Result::Outcome::Done, {}, work() };
    } catch (const Refusal& refusal) {
        return Result { Result::Outcome::Refused, refusal.what(), {} };
    } catch (const StoreError& failure) {
        return Result { Result::Outcome::Failed,
                        std::string("Falha no banco de dados: ") + failure.what(),
                        {} };
    }
}

// Just the exact text "T" counts as set. Anything else, such as "t" or an empty text, leaves the
// restriction in force, so its arguments are read and checked.
bool flagSet(const std::string& flag) {
    return flag == "T";
}

// The codes a delta's row carries get the same check as codes given as arguments.
void checkCodes(const SurveyItemValues& values) {
    InputCheck::code(values.branchCode, 4, "filial");
    InputCheck::code(values.quoteNumber, 10, "número do orçamento");
    InputCheck::code(values.indicatorKey, 10, "indicador");
    InputCheck::code(values.answerCode, 5, "código da avaliação");
    InputCheck::code(values.operatorCode, 12, "operador");
}

} // namespace

// The store is held by reference and must outlive the service.
PesqSatisfService::PesqSatisfService(Store& store, Clock clock)
    : m_store(store)
    , m_clock(std::move(clock)) {}

std::string PesqSatisfService::systemClock() {
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    // The fields are zero-padded and run from year to second, so two of these texts compare as
    // strings in time order; the expiry test of the survey links depends on that.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// Builds the filter part by part and throws Refusal at the first bad argument, so it has to be
// called inside answer(). A part whose "all" flag is set is left unassigned, and its arguments are
// not even checked: with allDates "T", an out-of-range firstDate does no harm.
QuoteFilter PesqSatisfService::quoteFilter(const QuoteQuery& query, StatusRule rule) const {
    QuoteFilter filter;
    InputCheck::code(query.branchCode, 4, "filial");
    filter.branchCode = query.branchCode;
    if (!flagSet(query.allDates))
        filter.eventDates = QuoteFilter::DateRange { InputCheck::dayText(query.firstDate, "data inicial"),
                                                     InputCheck::dayText(query.lastDate, "data final") };
    if (!flagSet(query.allNumbers)) {
        InputCheck::code(query.numberFrom, 10, "número inicial");
        InputCheck::code(query.numberTo, 10, "número final");
        // A blank bound is left unassigned, so a range may have a lower bound without an upper
        // one, or the reverse.
        if (!InputCheck::blank(query.numberFrom))
            filter.numberFrom = query.numberFrom;
        if (!InputCheck::blank(query.numberTo))
            filter.numberTo = query.numberTo;
    }
    if (!flagSet(query.allClients))
        filter.clientCodes = InputCheck::codeList(query.clientList, 21, "clientes");
    if (!flagSet(query.allServices))
        filter.serviceTypeCodes = InputCheck::codeList(query.serviceList, 3, "tipos de serviço");
    if (!flagSet(query.allEvents))
        filter.eventTypeCodes = InputCheck::codeList(query.eventList, 3, "tipos de evento");

    // One digit per status: a longer text is refused before anything is built from it.
    if (query.statuses.size() > 3)
        throw Refusal("Situação de pesquisa inválida: \"" + rpc::excerpt(query.statuses) +
                      "\" (no máximo 3 dígitos).");
    // Digits are translated in the order given, and a repeated digit adds its status again. "12"
    // gives NotStarted, Pending and Closed under PendingCoversNotStarted, but Closed alone under
    // AboveOne. An empty text adds no status.
    for (const char digit : query.statuses) {
        switch (digit) {
        case '1':
            // Under AboveOne the digit is still accepted as valid and simply adds nothing, whereas
            // an unknown digit such as '3' is refused.
            if (rule == StatusRule::PendingCoversNotStarted) {
                filter.statuses.push_back(SurveyStatus::NotStarted);
                filter.statuses.push_back(SurveyStatus::Pending);
            }
            break;
        case '2':
            filter.statuses.push_back(SurveyStatus::Closed);
            break;
        case '4':
            filter.statuses.push_back(SurveyStatus::Concluded);
            break;
        default:
            throw Refusal("Situação de pesquisa inválida: \"" + rpc::excerpt(query.statuses) + "\".");
        }
    }
    return filter;
}

// The filter is built inside the lambda, not before it, so that a Refusal from a bad argument
// becomes a Refused result instead of escaping to the caller.
MethodResult<std::vector<QuoteListEntry>> PesqSatisfService::GetOrca(const QuoteQuery& query) const {
    return answer<std::vector<QuoteListEntry>>(
        [&] { return m_store.quotes(quoteFilter(query, StatusRule::PendingCoversNotStarted)); });
}

MethodResult<std::vector<QuoteListEntry>>
PesqSatisfService::GetOrcaStatusMaiorUm(const QuoteQuery& query) const {
    return answer<std::vector<QuoteListEntry>>(
        [&] { return m_store.quotes(quoteFilter(query, StatusRule::AboveOne)); });
}

MethodResult<PesqSatisfService::NoValue>
PesqSatisfService::GetOrca(const QuoteQuery& query, const Store::QuoteVisitor& visitor) const {
    // The result carries no quotes, just the outcome. A database failure can come after the
    // visitor has already received some quotes, so the caller must check the outcome before using
    // what the visitor built.
    return answer<NoValue>([&] {
        m_store.visitQuotes(quoteFilter(query, StatusRule::PendingCoversNotStarted), visitor);
        return NoValue {};
    });
}

MethodResult<PesqSatisfService::NoValue>
PesqSatisfService::GetOrcaStatusMaiorUm(const QuoteQuery& query, const Store::QuoteVisitor& visitor) const {
    return answer<NoValue>([&] {
        m_store.visitQuotes(quoteFilter(query, StatusRule::AboveOne), visitor);
        return NoValue {};
    });
}

MethodResult<std::vector<SurveyItem>> PesqSatisfService::GetPesqSatisf(const std::string& branchCode,
                                                                       const std::string& quoteNumber) const {
    // Both parts of the key are checked before the lookup; the store receives them together as one
    // quote key.
    return answer<std::vector<SurveyItem>>([&] {
        InputCheck::code(branchCode, 4, "filial");
        InputCheck::code(quoteNumber, 10, "número do orçamento");
        return m_store.surveyItems({ branchCode, quoteNumber });
    });
}

MethodResult<std::vector<AllowedAnswer>>
PesqSatisfService::GetResposta(const std::string& indicatorKey) const {
    return answer<std::vector<AllowedAnswer>>([&] {
        InputCheck::code(indicatorKey, 10, "indicador");
        return m_store.allowedAnswers(indicatorKey);
    });
}

MethodResult<PesqSatisfService::NoValue>
PesqSatisfService::SetPesqSatisf(const std::string& sessionOperator, const std::vector<SurveyChange>& changes,
                                 CallDeadline deadline) const {
    return answer<NoValue>([&] {
        // Tested before any change is looked at, because the operator is saved with the answers
        // and a blank one would leave them without an author.
        if (InputCheck::blank(sessionOperator))
            throw Refusal("A sessão não tem operador; as respostas não podem ser gravadas.");
        // The whole log is checked before the store sees any of it, so one bad code in the last
        // row refuses the call with nothing applied. The original values are checked too, since
        // they also come from the client and are passed on.
        for (const SurveyChange& change : changes) {
            checkCodes(change.original);
            checkCodes(change.current);
        }
        // The clock is read once per call, so all changes of one log carry the same time.
        m_store.applySurveyChanges({ sessionOperator, m_clock(), changes }, deadline);
        return NoValue {};
    });
}

MethodResult<PesqSatisfService::NoValue> PesqSatisfService::SetFecharPesq(const std::string& status,
                                                                          const std::string& branchCode,
                                                                          const std::string& quoteNumber,
                                                                          const std::string& sequence,
                                                                          CallDeadline deadline) const {
    return answer<NoValue>([&] {
        InputCheck::code(branchCode, 4, "filial");
        InputCheck::code(quoteNumber, 10, "número do orçamento");
        InputCheck::code(sequence, 2, "sequência do orçamento");
        // Closed is the starting value and stands for "2"; "1" replaces it with Pending, which
        // undoes a closing. Any other text is refused before the store is called, so this method
        // cannot set Concluded or NotStarted.
        SurveyStatus newStatus = SurveyStatus::Closed;
        if (status == "1")
            newStatus = SurveyStatus::Pending;
        else if (status != "2")
            throw Refusal("Situação inválida para a pesquisa: \"" + rpc::excerpt(status) +
                          "\" (\"2\" fecha e \"1\" cancela o fechamento).");
        m_store.changeSurveyStatus({ branchCode, quoteNumber }, sequence, newStatus, deadline);
        return NoValue {};
    });
}

MethodResult<SurveyResults> PesqSatisfService::GetResultadoPesq(const QuoteQuery& query) const {
    return answer<SurveyResults>(
        [&] { return m_store.surveyResults(quoteFilter(query, StatusRule::PendingCoversNotStarted)); });
}

MethodResult<SurveyTrend> PesqSatisfService::GetEvolucaoPesq(const QuoteQuery& query) const {
    // trendRowLimit goes to the store with the filter, so the size of the answer is bounded there
    // and not by trimming it here.
    return answer<SurveyTrend>([&] {
        return m_store.surveyTrend(quoteFilter(query, StatusRule::PendingCoversNotStarted), trendRowLimit);
    });
}

MethodResult<SurveyObservations> PesqSatisfService::GetObservacoesPesq(const QuoteQuery& query,
                                                                       const std::string& indicatorKey,
                                                                       const std::string& answerCode) const {
    return answer<SurveyObservations>([&] {
        const QuoteFilter filter = quoteFilter(query, StatusRule::PendingCoversNotStarted);
        InputCheck::code(indicatorKey, 10, "indicador");
        InputCheck::code(answerCode, 5, "código da avaliação");
        // Left empty for a blank code, which asks the store for all answers of the indicator; "  "
        // therefore works like an empty text, and is not searched for as a code.
        std::optional<std::string> onlyCode;
        if (!InputCheck::blank(answerCode))
            onlyCode = answerCode;
        return m_store.surveyObservations(filter, indicatorKey, onlyCode, observationLimit);
    });
}

} // namespace pqv::appserver
