/*
 * Makes demo quotes and their survey answers one at a time, in index order, and hands them out in
 * batches. The constructor turns the catalog's allowed answers into one weighted scale per
 * indicator; nextBatch() then calls makeQuote() for each index, which draws the date, branch,
 * references and survey. The position, the generator and the sequence counters persist between
 * calls, so a quote depends on those made before it and cannot be made on its own. The catalog is
 * held by reference and must outlive the object.
 */
#include "appserver/demo/DemoQuotes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace pqv::appserver {

namespace {

using namespace std::chrono;

constexpr int firstYear = 2024;
// 366 days of the leap year 2024 plus 365 of 2025. The sequence counters have two slots per
// branch, so a longer period needs more of them.
constexpr int periodDays = 731; // 2024 and 2025
constexpr int largestSequence = 999999;

const sys_days periodStart = sys_days(year(firstYear) / January / 1);
// Events after this day have not happened yet.
const sys_days lastHeldDay = sys_days(year(2025) / September / 30);

// By position in the catalog's branches; the sum is 100, so these read as percentages.
const std::vector<int> branchWeights { 35, 20, 15, 20, 10 };
// The chosen index is cast straight to SurveyStatus, so the order must follow the values of that
// enum.
const std::vector<int> statusWeights { 15, 30, 45, 10 }; // not started, pending, closed, concluded

// What a customer said, by how the answer went: the better half of a scale gets praise, the rest complaints.
const std::vector<std::string> praises {
    "Cliente elogiou o atendimento da equipe.", "Garçons muito atenciosos com os convidados.",
    "Bolo muito elogiado pelos convidados.",    "Decoração conforme o combinado.",
    "Banheiros limpos durante todo o evento.",  "Cliente pretende contratar novamente.",
    "Recomendou a empresa para a família.",     "Mesas montadas antes do horário.",
};
const std::vector<std::string> complaints {
    "Atraso de 20 minutos na montagem.",       "Faltou gelo no final da festa.",
    "Som alto atrapalhou o jantar.",           "Cliente pediu mais opções vegetarianas.",
    "Reposição de bebidas demorou.",           "Comida chegou fria em algumas mesas.",
    "Houve troca de cardápio de última hora.", "Poucos garçons para o número de convidados.",
};

// Zero-padded year, month and day without separators: 5 March 2024 becomes "20240305".
std::string dayText(sys_days day) {
    const year_month_day date(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string timeText(sys_days day, int hour, int minute, int second) {
    const year_month_day date(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), hour, minute,
                  second);
    return text;
}

} // namespace

// The seed is mixed with a constant so that the quotes do not replay the random sequence the
// catalog drew from the same seed. A catalog without indicators is accepted and gives quotes
// without answers.
DemoQuotes::DemoQuotes(const Catalog& catalog, std::int64_t count, std::uint64_t seed)
    : m_catalog(catalog)
    , m_count(count)
    , m_random(seed ^ 0x5155'4f54'4553ULL)
    , m_sequences(catalog.branches.size(), { 0, 0 }) {
    if (catalog.branches.empty() || catalog.clients.empty() || catalog.serviceTypes.empty() ||
        catalog.eventTypes.empty())
        throw std::invalid_argument("O catálogo de demonstração está incompleto.");
    // Good answers are the most frequent: the first of a scale is the best. Every third indicator is one
    // the customers are less happy with, so the results differ from one indicator to the next.
    for (std::size_t i = 0; i < catalog.indicators.size(); ++i) {
        Scale scale;
        // Each answer's weight is 2/3 of the one before, or 5/6 on a scale the customers are less happy with.
        const bool lessHappy = i % 3 == 2;
        // The integer steps multiply before they divide, as 2 / 3 alone would be 0. Four answers
        // get 40, 26, 17 and 11, or 40, 33, 27 and 22 on a less happy scale, so the best is given
        // in about 43% or 33% of cases. The floor of 2 keeps the last answers of a long scale
        // possible.
        int weight = 40;
        for (const auto& answer : catalog.allowedAnswers)
            if (answer.indicatorKey == catalog.indicators[i].key) {
                scale.codes.push_back(answer.code);
                scale.weights.push_back(weight);
                weight = std::max(2, lessHappy ? weight * 5 / 6 : weight * 2 / 3);
            }
        // Pushed even when no answer matched, so that m_scales keeps the same indexes as the
        // catalog's indicators.
        m_scales.push_back(std::move(scale));
    }
}

const std::vector<std::string>& DemoQuotes::operators() {
    static const std::vector<std::string> codes { "SUPERVISOR", "APAULA",    "CSOUZA",
                                                  "MLIMA",      "RFERREIRA", "JSANTOS" };
    return codes;
}

// An empty batch is the signal for the end, so maximum must be at least 1.
bool DemoQuotes::nextBatch(std::size_t maximum, std::vector<Quote>& quotes,
                           std::vector<RecordedAnswer>& answers) {
    quotes.clear();
    answers.clear();
    while (m_next < m_count && quotes.size() < maximum)
        makeQuote(m_next++, quotes, answers);
    return !quotes.empty();
}

void DemoQuotes::makeQuote(std::int64_t index, std::vector<Quote>& quotes,
                           std::vector<RecordedAnswer>& answers) {
    // Event dates move through the two years with the index, give or take two weeks.
    const auto base = static_cast<int>(index * periodDays / std::max<std::int64_t>(1, m_count));
    // With 1000 quotes, index 500 has base 365, which is 31 December 2024, and lands up to 15 days
    // either side. The clamp keeps the first and last quotes inside the period, and so yearIndex
    // at 0 or 1.
    const int offset = std::clamp(base + m_random.between(-15, 15), 0, periodDays - 1);
    const sys_days eventDay = periodStart + days(offset);
    const int yearIndex = static_cast<int>(year_month_day(eventDay).year()) - firstYear;

    // With fewer than five branches the surplus weight falls to the last one; branches after the
    // fifth get no quotes.
    const std::size_t branch = std::min(m_random.weighted(branchWeights), m_catalog.branches.size() - 1);
    // Counted in order of creation, not of event date, and starting at 1. Two branches can hold
    // the same number, so a quote is identified by branch and number together.
    int& sequence = m_sequences[branch][static_cast<std::size_t>(yearIndex)];
    if (++sequence > largestSequence)
        throw std::invalid_argument(
            "Orçamentos demais para a demonstração: no máximo 999999 por filial e ano.");
    char number[32];
    std::snprintf(number, sizeof number, "%04d%06d", firstYear + yearIndex, sequence);

    Quote quote;
    quote.branchCode = m_catalog.branches[branch].code;
    quote.number = number;
    // Revision 1, 2 or 3 in 90, 8 and 2 of 100 quotes. The "0" put before it gives two characters
    // only while the revision has one digit.
    const int revision = static_cast<int>(m_random.weighted({ 90, 8, 2 })) + 1;
    quote.sequence = "0" + std::to_string(revision);
    quote.eventDate = dayText(eventDay);
    quote.eventTypeCode = m_random.pick(m_catalog.eventTypes).code;
    quote.serviceTypeCode = m_random.pick(m_catalog.serviceTypes).code;
    quote.clientCode = m_random.pick(m_catalog.clients).code;
    const bool held = eventDay <= lastHeldDay;
    quote.situation = held ? "E" : "A"; // executado, aprovado

    std::size_t answered = 0;
    const std::size_t indicatorCount = m_catalog.indicators.size();
    if (held) {
        quote.surveyStatus = static_cast<SurveyStatus>(m_random.weighted(statusWeights));
        // With ten indicators a partial survey has 1 to 9 answers. The lower bound of 1 keeps the
        // range valid when there are fewer than two indicators.
        const int mostButOne = static_cast<int>(std::max<std::size_t>(1, indicatorCount - 1));
        if (quote.surveyStatus == SurveyStatus::Pending)
            answered = m_random.percent(30) ? indicatorCount
                                            : static_cast<std::size_t>(m_random.between(1, mostButOne));
        else if (quote.surveyStatus != SurveyStatus::NotStarted)
            answered = indicatorCount;
    }
    // Without indicators the pending case can still have drawn 1; cutting it to 0 keeps the loop
    // below from dividing by zero.
    answered = std::min(answered, indicatorCount);

    // A partly answered survey has a run of answered indicators starting anywhere.
    const std::size_t first =
        indicatorCount == 0 ? 0 : static_cast<std::size_t>(m_random.below(indicatorCount));
    // One operator and one day serve the whole survey; they are drawn even when nothing is
    // answered.
    const std::string& surveyOperator = m_random.pick(operators());
    // Answers come 1 to 10 days after the event but not past the last held day: an event on 28
    // September 2025 with 5 days drawn is answered on the 30th.
    const sys_days answerDay = std::min(eventDay + days(m_random.between(1, 10)), lastHeldDay);
    for (std::size_t k = 0; k < answered; ++k) {
        // Wraps past the end: with ten indicators, first 8 and four answers, the indexes are 8, 9,
        // 0 and 1.
        const std::size_t i = (first + k) % indicatorCount;
        const Scale& scale = m_scales[i];
        if (scale.codes.empty())
            continue;
        RecordedAnswer recorded;
        recorded.branchCode = quote.branchCode;
        recorded.quoteNumber = quote.number;
        recorded.indicatorKey = m_catalog.indicators[i].key;
        const std::size_t chosen = m_random.weighted(scale.weights);
        recorded.answerCode = scale.codes[chosen];
        // The middle of an odd scale counts as good: index 1 of three gives 2 < 3 and praise,
        // while index 2 of four gives 4 < 4 and a complaint.
        if (m_random.percent(15))
            recorded.observation = m_random.pick(2 * chosen < scale.codes.size() ? praises : complaints);
        recorded.operatorCode = surveyOperator;
        recorded.recordedAt =
            timeText(answerDay, m_random.between(8, 18), m_random.between(0, 59), m_random.between(0, 59));
        answers.push_back(std::move(recorded));
    }
    quotes.push_back(std::move(quote));
}

} // namespace pqv::appserver
