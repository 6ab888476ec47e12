/*
 * Turns lists of codes and quote filters into SQL conditions whose values are bound as parameters,
 * never written into the text. A list becomes one JSON text in one parameter, which each dialect
 * expands with its own JSON function. addQuoteConditions() opens with a condition that has no AND,
 * and whatever it adds after that, addInList() included, begins with one.
 */
#include "appserver/store/SqlStatement.h"

#include <cstdio>

namespace pqv::appserver {

namespace {

// A list of codes as one JSON array text, which the database expands (see addInList).
std::string jsonArray(const std::vector<std::string>& values) {
    std::string json = "[";
    for (const auto& value : values) {
        if (json.size() > 1)
            json += ',';
        json += '"';
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                json += escaped;
            } else {
                json += c;
            }
        }
        json += '"';
    }
    return json + "]";
}

} // namespace

// The condition begins with AND, so another one must precede it. For the codes 12 and 7 the bound
// text is ["12","7"].
void StatementBuilder::addInList(std::string_view column, const std::vector<std::string>& values) {
    m_text += " AND ";
    m_text += column;
    m_text += m_dialect == SqlDialect::Postgres ? " IN (SELECT json_array_elements_text(CAST("
                                                : " IN (SELECT value FROM json_each(";
    m_text += bind(jsonArray(values));
    m_text += m_dialect == SqlDialect::Postgres ? " AS json)))" : "))";
}

void addQuoteConditions(StatementBuilder& statement, const QuoteFilter& filter) {
    // The branch is the one condition that is always there, which is why it comes first and
    // without AND.
    statement << "o.CDFILIAL = " << statement.bind(filter.branchCode);
    if (filter.eventDates) {
        statement << " AND o.DTEVENTO >= " << statement.bind(filter.eventDates->first);
        statement << " AND o.DTEVENTO <= " << statement.bind(filter.eventDates->last);
    }
    if (filter.numberFrom)
        statement << " AND o.NRORCAEVENTO >= " << statement.bind(*filter.numberFrom);
    if (filter.numberTo)
        statement << " AND o.NRORCAEVENTO <= " << statement.bind(*filter.numberTo);
    if (filter.clientCodes)
        statement.addInList("o.CDCLIENTE", *filter.clientCodes);
    if (filter.serviceTypeCodes)
        statement.addInList("o.CDTPSERVEVEN", *filter.serviceTypeCodes);
    if (filter.eventTypeCodes)
        statement.addInList("o.CDTIPOEVENTO", *filter.eventTypeCodes);
    // Unlike the optional filters above, which are skipped when absent, the statuses always apply:
    // a filter with none selected finds no quote.
    std::vector<std::string> statusCodes;
    for (const auto status : filter.statuses)
        statusCodes.emplace_back(surveyStatusCode(status));
    statement.addInList("o.IDSTATUSAUDI", statusCodes);
}

} // namespace pqv::appserver
