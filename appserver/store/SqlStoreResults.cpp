#include "appserver/store/Refusal.h"
#include "appserver/store/SqlStatement.h"
#include "appserver/store/SqlStoreTransaction.h"

#include <string>

// The store's reads of the survey results: counts per indicator and answer, the observations of one
// answer, the monthly counts of the trend.
namespace pqv::appserver {

using Mode = SqlConnection::TransactionMode;

SurveyResults SqlStore::surveyResults(const QuoteFilter& filter) {
    // The surveys are the matching quotes whose survey was started; each indicator's unanswered ones are
    // those that hold no answer code for it (none recorded, or an observation only).
    StatementBuilder answers(m_dialect,
                             "WITH q AS (SELECT o.CDFILIAL, o.NRORCAEVENTO FROM ORCAEVENTO o WHERE ");
    addQuoteConditions(answers, filter);
    answers << " AND o.IDSTATUSAUDI <> ''),"
               " c AS (SELECT r.CDINSPECAO, r.CDRESPINSPEC, COUNT(*) AS n FROM q"
               "   JOIN RESPINSAUD r ON r.CDFILIAL = q.CDFILIAL AND r.NRORCAEVENTO = q.NRORCAEVENTO"
               "   WHERE r.CDRESPINSPEC IS NOT NULL GROUP BY r.CDINSPECAO, r.CDRESPINSPEC)"
               " SELECT i.CDARVINSPEC, i.CDINSPECAO, i.NMINSPECAO, a.CDRESPINSPEC, a.NMRESPINSPEC,"
               " CAST(COALESCE(c.n, 0) AS BIGINT),"
               " CAST((SELECT COUNT(*) FROM q) - COALESCE(SUM(c.n) OVER (PARTITION BY i.CDINSPECAO), 0)"
               "   AS BIGINT)"
               " FROM INSPECAO i"
               " LEFT JOIN RESPINSPEC a ON a.CDINSPECAO = i.CDINSPECAO"
               " LEFT JOIN c ON c.CDINSPECAO = a.CDINSPECAO AND c.CDRESPINSPEC = a.CDRESPINSPEC"
               " ORDER BY i.CDARVINSPEC, i.CDINSPECAO, a.NRORDEM";
    StatementBuilder statuses(m_dialect, "SELECT o.IDSTATUSAUDI, COUNT(*) FROM ORCAEVENTO o WHERE ");
    addQuoteConditions(statuses, filter);
    statuses << " GROUP BY o.IDSTATUSAUDI";

    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        SurveyResults results;
        connection.query(answers.text(), answers.parameters(), [&](const SqlRow& row) {
            results.answers.push_back({ row.string(0), row.string(1), row.string(2), row.string(3),
                                        row.string(4), row.integer(5), row.integer(6) });
        });
        for (const auto status : { SurveyStatus::NotStarted, SurveyStatus::Pending, SurveyStatus::Closed,
                                   SurveyStatus::Concluded })
            results.statuses.push_back({ status, 0 });
        connection.query(statuses.text(), statuses.parameters(), [&](const SqlRow& row) {
            const auto status = storedStatus(row.text(0));
            results.statuses[static_cast<std::size_t>(status)].quotes = row.integer(1);
        });
        return results;
    });
}

SurveyObservations SqlStore::surveyObservations(const QuoteFilter& filter, const std::string& indicatorKey,
                                                const std::optional<std::string>& answerCode,
                                                std::size_t limit) {
    StatementBuilder statement(
        m_dialect,
        "SELECT o.CDFILIAL, o.NRORCAEVENTO, o.DTEVENTO, o.CDCLIENTE, c.NMFANTCLIE, r.CDRESPINSPEC,"
        " a.NMRESPINSPEC, r.TXRESPINSAUD, r.CDOPERADOR"
        " FROM ORCAEVENTO o"
        " JOIN RESPINSAUD r ON r.CDFILIAL = o.CDFILIAL AND r.NRORCAEVENTO = o.NRORCAEVENTO"
        " JOIN CLIENTE c ON c.CDCLIENTE = o.CDCLIENTE"
        " LEFT JOIN RESPINSPEC a ON a.CDINSPECAO = r.CDINSPECAO AND a.CDRESPINSPEC = r.CDRESPINSPEC"
        " WHERE ");
    addQuoteConditions(statement, filter);
    statement << " AND r.CDINSPECAO = " << statement.bind(indicatorKey);
    if (answerCode)
        statement << " AND r.CDRESPINSPEC = " << statement.bind(*answerCode);
    // One row more than asked tells whether there are more.
    statement << " ORDER BY o.DTEVENTO DESC, o.NRORCAEVENTO DESC LIMIT "
              << statement.bind(static_cast<std::int64_t>(limit) + 1);

    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        SurveyObservations found;
        connection.query(statement.text(), statement.parameters(), [&](const SqlRow& row) {
            if (found.rows.size() == limit) {
                found.more = true;
                return;
            }
            found.rows.push_back({ row.string(0), row.string(1), row.string(2), row.string(3), row.string(4),
                                   row.string(5), row.string(6), row.string(7), row.string(8) });
        });
        return found;
    });
}

SurveyTrend SqlStore::surveyTrend(const QuoteFilter& filter, std::size_t rowLimit) {
    // The matching surveys with the month of their event: their answer codes counted per month, indicator
    // and answer, and per month the surveys that hold any (rows with no indicator), found by the first such
    // answer of each rather than by counting all of them again.
    StatementBuilder statement(m_dialect,
                               "WITH q AS (SELECT o.CDFILIAL, o.NRORCAEVENTO, SUBSTR(o.DTEVENTO, 1, 6) AS m"
                               " FROM ORCAEVENTO o WHERE ");
    addQuoteConditions(statement, filter);
    // One row more than allowed tells that there are too many.
    statement << " AND o.IDSTATUSAUDI <> '')"
                 " SELECT q.m, r.CDINSPECAO, r.CDRESPINSPEC, CAST(COUNT(*) AS BIGINT) FROM q"
                 " JOIN RESPINSAUD r ON r.CDFILIAL = q.CDFILIAL AND r.NRORCAEVENTO = q.NRORCAEVENTO"
                 " WHERE r.CDRESPINSPEC IS NOT NULL GROUP BY q.m, r.CDINSPECAO, r.CDRESPINSPEC"
                 " UNION ALL SELECT q.m, NULL, NULL, CAST(COUNT(*) AS BIGINT) FROM q WHERE EXISTS (SELECT 1"
                 " FROM RESPINSAUD r WHERE r.CDFILIAL = q.CDFILIAL AND r.NRORCAEVENTO = q.NRORCAEVENTO"
                 " AND r.CDRESPINSPEC IS NOT NULL) GROUP BY q.m"
                 " ORDER BY 1, 2, 3 LIMIT "
              << statement.bind(static_cast<std::int64_t>(rowLimit) + 1);

    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        SurveyTrend trend;
        std::size_t rows = 0;
        connection.query(statement.text(), statement.parameters(), [&](const SqlRow& row) {
            if (++rows > rowLimit)
                return;
            if (row.isNull(1))
                trend.months.push_back({ row.string(0), row.integer(3) });
            else
                trend.answers.push_back({ row.string(0), row.string(1), row.string(2), row.integer(3) });
        });
        if (rows > rowLimit)
            throw Refusal("A evolução mensal tem contagens demais para uma resposta do servidor (mais de " +
                          std::to_string(rowLimit) +
                          "). Restrinja o filtro (datas, números, clientes ou tipos) e consulte novamente.");
        return trend;
    });
}

} // namespace pqv::appserver
