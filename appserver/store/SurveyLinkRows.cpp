/*
 * Stores and looks up survey links through the caller's connection, leaving the transaction to the
 * caller. Issuing reads the quote's status first; only an existing quote whose survey is neither
 * closed nor concluded has its old link deleted and the new one inserted. Finding goes from a
 * token hash to the link, joined with its quote, branch and event type.
 */
#include "appserver/store/SurveyLinkRows.h"

#include "appserver/store/Refusal.h"
#include "appserver/store/SqlStoreTransaction.h"

namespace pqv::appserver {

void SurveyLinkRows::issue(SqlConnection& connection, const SurveyLink& link, const std::string& rowLock) {
    // Stays empty when no row matches, as the visitor then never runs; that is how a missing quote
    // shows.
    std::optional<SurveyStatus> status;
    // Where rowLock locks the row, the status checked below cannot change before the insert.
    connection.query("SELECT IDSTATUSAUDI FROM ORCAEVENTO WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2" +
                         rowLock,
                     { link.branchCode, link.quoteNumber },
                     [&](const SqlRow& row) { status = storedStatus(row.text(0)); });
    const std::string quote = "orçamento " + link.quoteNumber + " da filial " + link.branchCode;
    if (!status)
        throw Refusal("O " + quote + " não foi encontrado.");
    if (*status == SurveyStatus::Closed || *status == SurveyStatus::Concluded)
        throw Refusal("A pesquisa do " + quote + " está fechada e não recebe respostas do cliente.");
    // The delete and the insert need one transaction: otherwise a failed insert would leave the
    // quote without a link.
    connection.execute("DELETE FROM LINKPESQ WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2",
                       { link.branchCode, link.quoteNumber });
    connection.execute("INSERT INTO LINKPESQ (CDFILIAL, NRORCAEVENTO, DSHASHTOKEN, CDOPERADOR, DTCRIACAO,"
                       " DTEXPIRACAO) VALUES ($1, $2, $3, $4, $5, $6)",
                       { link.branchCode, link.quoteNumber, link.tokenHash, link.operatorCode, link.createdAt,
                         link.expiresAt });
}

std::optional<SurveyLinkTarget> SurveyLinkRows::find(SqlConnection& connection,
                                                     const std::string& tokenHash) {
    std::optional<SurveyLinkTarget> found;
    connection.query(
        "SELECT l.DSHASHTOKEN, l.CDFILIAL, l.NRORCAEVENTO, l.CDOPERADOR, l.DTCRIACAO,"
        " l.DTEXPIRACAO, f.NMFILIAL, o.DTEVENTO, e.NMTIPOEVENTO, o.NRSEQORCAEVE, o.IDSTATUSAUDI"
        " FROM LINKPESQ l"
        " JOIN ORCAEVENTO o ON o.CDFILIAL = l.CDFILIAL AND o.NRORCAEVENTO = l.NRORCAEVENTO"
        " JOIN FILIAL f ON f.CDFILIAL = o.CDFILIAL"
        " JOIN TIPOEVENTO e ON e.CDTIPOEVENTO = o.CDTIPOEVENTO"
        " WHERE l.DSHASHTOKEN = $1",
        { tokenHash }, [&](const SqlRow& row) {
            // Filled by position: the first six columns make up the nested link, so the select
            // list and this list must change together.
            found = SurveyLinkTarget {
                { row.string(0), row.string(1), row.string(2), row.string(3), row.string(4), row.string(5) },
                row.string(6),
                row.string(7),
                row.string(8),
                row.string(9),
                storedStatus(row.text(10)),
            };
        });
    return found;
}

} // namespace pqv::appserver
