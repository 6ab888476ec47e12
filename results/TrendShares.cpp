/*
 * Turns the server's monthly answer counts into a table of favourable shares with one slot for
 * each calendar month. Months travel as "YYYYMM" text but are handled as a running count of
 * months, which makes gaps, ranges and slots plain subtraction. trendTable first fixes the range
 * from the survey months, then lays out one line per indicator with a scale, and only then adds up
 * the answers into those lines.
 */
#include "results/TrendShares.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace pqv::results {

namespace {

// "YYYYMM" as a count of months, and back.
int monthIndex(const std::string& month) {
    // The digits are checked before std::stoi, which would otherwise accept a sign or leading
    // space, or raise its own error without the Portuguese message.
    if (month.size() != 6 ||
        !std::all_of(month.begin(), month.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw std::runtime_error("O servidor de aplicação enviou um mês inválido na evolução: \"" + month +
                                 "\".");
    const int number = std::stoi(month.substr(4, 2));
    if (number < 1 || number > 12)
        throw std::runtime_error("O servidor de aplicação enviou um mês inválido na evolução: \"" + month +
                                 "\".");
    // "202412" gives 2024 * 12 + 11 = 24299 and "202501" gives 24300, so neighbouring months
    // differ by one across a year's end too.
    return std::stoi(month.substr(0, 4)) * 12 + number - 1;
}

std::string monthText(int index) {
    const std::string year = std::to_string(index / 12);
    const int number = index % 12 + 1;
    // Pads the year to four digits; the min keeps the unsigned subtraction from wrapping. 24300
    // becomes year 2025, month 1, hence "202501".
    return std::string(4 - std::min<std::size_t>(4, year.size()), '0') + year + (number < 10 ? "0" : "") +
           std::to_string(number);
}

} // namespace

std::size_t favourableAnswerCount(std::size_t scaleSize) {
    if (scaleSize == 0)
        return 0;
    // A scale of one answer gives 1 / 2 = 0, raised to 1. The result never exceeds scaleSize,
    // which trendTable relies on when it takes that many codes.
    return std::max<std::size_t>(1, scaleSize / 2);
}

const char* const favourableRuleText =
    "Favoráveis: em cada indicador, a primeira metade das respostas da sua escala, na ordem da escala, "
    "arredondada para baixo e ao menos uma (de 4 ou 5 respostas, as 2 primeiras; de 2 ou 3, a primeira); "
    "percentual sobre as pesquisas que responderam o indicador no mês; mês sem resposta fica em branco.";

TrendTable trendTable(const std::vector<IndicatorScale>& scales, const data::Packet& answers,
                      const data::Packet& months) {
    TrendTable table;
    // Without survey months there is no range to lay out, so the table stays empty even if answers
    // were sent.
    if (months.rowCount() == 0)
        return table;
    int first = monthIndex(months.value(0, "MESEVENTO").text());
    int last = first;
    // The rows may come in any order, so both ends are searched for.
    for (std::size_t row = 0; row < months.rowCount(); ++row) {
        const int index = monthIndex(months.value(row, "MESEVENTO").text());
        first = std::min(first, index);
        last = std::max(last, index);
    }
    // Checked before anything is allocated, so one stray date cannot blow up the table. Both ends
    // count: 202501 to 212412 is exactly 1200 months and passes, one month more raises.
    if (static_cast<std::size_t>(last - first + 1) > maxTrendMonths)
        throw std::runtime_error("O período tem meses demais para a evolução (mais de " +
                                 std::to_string(maxTrendMonths) + "). Restrinja as datas do filtro.");
    // A month before the first gives a negative difference that turns into a huge unsigned value,
    // so a single upper bound check rejects months on either side.
    const auto slot = [first](const std::string& month) {
        return static_cast<std::size_t>(monthIndex(month) - first);
    };
    // Months without surveys inside the range get a slot as well, with zero surveys, so the time
    // axis has no jumps.
    for (int index = first; index <= last; ++index)
        table.months.push_back(monthText(index));
    table.surveys.assign(table.months.size(), 0);
    for (std::size_t row = 0; row < months.rowCount(); ++row)
        table.surveys[slot(months.value(row, "MESEVENTO").text())] =
            months.value(row, "QTPESQUISA").integer();

    // Per indicator key, its line and its favourable codes.
    std::map<std::string, std::size_t> lineOf;
    std::vector<std::vector<std::string>> favourableCodes;
    for (const IndicatorScale& scale : scales) {
        if (scale.answerCodes.empty())
            continue;
        // The index is taken before the push, and favourableCodes grows in the same pass, so one
        // number serves both vectors. Scales without answers are skipped in both.
        lineOf[scale.key] = table.lines.size();
        table.lines.push_back(
            { scale.key, scale.name, std::vector<std::optional<MonthShare>>(table.months.size()) });
        favourableCodes.emplace_back(
            scale.answerCodes.begin(),
            scale.answerCodes.begin() +
                static_cast<std::ptrdiff_t>(favourableAnswerCount(scale.answerCodes.size())));
    }
    for (std::size_t row = 0; row < answers.rowCount(); ++row) {
        const auto line = lineOf.find(answers.value(row, "CDINSPECAO").text());
        if (line == lineOf.end())
            continue;
        const std::size_t month = slot(answers.value(row, "MESEVENTO").text());
        if (month >= table.months.size())
            continue;
        const std::int64_t count = answers.value(row, "QTRESPOSTA").integer();
        const auto& codes = favourableCodes[line->second];
        std::optional<MonthShare>& share = table.lines[line->second].months[month];
        // A share comes into being with its first answer row, so a month with no row stays empty
        // instead of showing 0%.
        if (!share)
            share = MonthShare {};
        // Every code adds to the whole, only the first ones to the part: with 3 and 2 for the two
        // favourable codes and 5 for the others, the share is 5 of 10.
        share->answered += count;
        if (std::find(codes.begin(), codes.end(), answers.value(row, "CDRESPINSPEC").text()) != codes.end())
            share->favourable += count;
    }
    // A month where the indicator's answers add up to nothing is a gap too.
    for (auto& line : table.lines)
        for (auto& share : line.months)
            if (share && share->answered == 0)
                share.reset();
    // The shares left all have a non-zero whole, which MonthShare::share() needs as its divisor.
    return table;
}

std::string monthName(const std::string& month) {
    static const char* const names[] = { "jan", "fev", "mar", "abr", "mai", "jun",
                                         "jul", "ago", "set", "out", "nov", "dez" };
    // monthIndex also validates the text, so the remainder is a sound index into the names and the
    // first four characters are the year.
    const int index = monthIndex(month);
    return std::string(names[index % 12]) + "/" + month.substr(0, 4);
}

} // namespace pqv::results
