/*
 * Reads and writes quotes, survey answers, operators and survey links in SQL, with the work on the
 * database done in transactions on pooled connections. Survey changes and status changes go
 * through inWriteCall(), which carries the caller's deadline; the other calls use inTransaction()
 * directly. Texts are checked before a transaction starts, while rules that depend on stored rows
 * are checked inside it, after the quote's row is locked where the dialect needs that. A broken
 * rule raises Refusal with a message for the user, and in a survey or status change it does so
 * before that change writes anything.
 */
#include "appserver/store/SqlStore.h"

#include "appserver/store/Refusal.h"
#include "appserver/store/Schema.h"
#include "appserver/store/SchemaGaps.h"
#include "appserver/store/SchemaVersion.h"
#include "appserver/store/SqlStatement.h"
#include "appserver/store/SqlStoreTransaction.h"
#include "appserver/store/StoreError.h"
#include "appserver/store/SurveyLinkRows.h"
#include "appserver/store/TransactionConflict.h"
#include "appserver/store/Utf8.h"

#include "rpc/TextExcerpt.h"

#include <utility>

namespace pqv::appserver {

namespace {

using Mode = SqlConnection::TransactionMode;

// Trims spaces at both ends, not just wholly blank codes: "  A1 " has its first other character at
// 2 and its last at 3, so two characters are kept. Other white space stays.
std::string blankToEmpty(std::string_view code) {
    const auto first = code.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = code.find_last_not_of(' ');
    return std::string(code.substr(first, last - first + 1));
}

std::string quoteName(const QuoteKey& key) {
    return "orçamento " + key.quoteNumber + " da filial " + key.branchCode;
}

// The limit counts characters as utf8Length() does, not bytes, and a text of exactly the maximum
// passes. A text without a length is refused as invalid.
void checkText(std::string_view value, std::size_t maximum, std::string_view label) {
    const auto length = utf8Length(value);
    if (!length)
        throw Refusal("O campo " + std::string(label) + " contém caracteres inválidos.");
    if (*length > maximum)
        throw Refusal("O campo " + std::string(label) + " aceita no máximo " + std::to_string(maximum) +
                      " caracteres.");
}

// Runs on both the original and the current values of a change, so even the values that are just
// compared with the store are within these limits.
void checkValues(const SurveyItemValues& values) {
    checkText(values.branchCode, 4, "filial");
    checkText(values.quoteNumber, 10, "número do orçamento");
    checkText(values.indicatorKey, 10, "indicador");
    checkText(values.answerCode, 5, "código da avaliação");
    checkText(values.answerText, 50, "avaliação");
    checkText(values.observation, 200, "observação");
    checkText(values.operatorCode, 12, "operador");
    checkText(values.eraseFlag, 1, "exclusão");
}

// The answer of one indicator as the survey sheet shows it: blank code and empty texts when nothing is
// recorded.
struct ShownAnswer {
    std::string code;
    std::string text;
    std::string observation;
    std::string operatorCode;

    // Compares the four fields exactly; applyChange() uses it to notice that an answer has changed
    // since the user read it.
    bool operator==(const ShownAnswer&) const = default;
};

// Only the code is trimmed, because surveyItems() hands out a missing code as one space and it
// must match the empty stored one. A space more in the observation counts as a difference.
ShownAnswer shownAnswer(const SurveyItemValues& values) {
    return { blankToEmpty(values.answerCode), values.answerText, values.observation, values.operatorCode };
}

bool exists(SqlConnection& connection, std::string_view sql, const std::vector<SqlValue>& parameters) {
    bool found = false;
    connection.query(sql, parameters, [&](const SqlRow&) { found = true; });
    return found;
}

void writeCatalog(SqlConnection& connection, const Catalog& catalog) {
    using Rows = std::vector<std::vector<SqlValue>>;
    // Values are matched to columns by position, so the order inside each row must follow the
    // column names given to insertRows() below.
    Rows branches, clients, serviceTypes, eventTypes, indicators, answers;
    for (const auto& branch : catalog.branches)
        branches.push_back({ branch.code, branch.name });
    for (const auto& client : catalog.clients)
        clients.push_back({ client.code, client.tradeName });
    for (const auto& type : catalog.serviceTypes)
        serviceTypes.push_back({ type.code, type.name });
    for (const auto& type : catalog.eventTypes)
        eventTypes.push_back({ type.code, type.name });
    for (const auto& indicator : catalog.indicators)
        indicators.push_back({ indicator.key, indicator.treeCode, indicator.text, indicator.rangeStart });
    // Each indicator's answers are numbered in the order the catalog gives them.
    std::string previousKey;
    std::int64_t order = 0;
    for (const auto& answer : catalog.allowedAnswers) {
        // The number restarts at 1 whenever the indicator changes: answers of indicators A, A, B
        // get 1, 2, 1. The catalog must therefore keep the answers of one indicator together, or
        // numbers would repeat within it. allowedAnswers() sorts by this number.
        order = answer.indicatorKey == previousKey ? order + 1 : 1;
        previousKey = answer.indicatorKey;
        answers.push_back({ answer.indicatorKey, answer.code, answer.text, order });
    }
    connection.insertRows("FILIAL", { "CDFILIAL", "NMFILIAL" }, branches);
    connection.insertRows("CLIENTE", { "CDCLIENTE", "NMFANTCLIE" }, clients);
    connection.insertRows("TIPOSERVEVEN", { "CDTPSERVEVEN", "NMTPSERVEVEN" }, serviceTypes);
    connection.insertRows("TIPOEVENTO", { "CDTIPOEVENTO", "NMTIPOEVENTO" }, eventTypes);
    connection.insertRows("INSPECAO", { "CDINSPECAO", "CDARVINSPEC", "NMINSPECAO", "VRINIFAIXRES" },
                          indicators);
    connection.insertRows("RESPINSPEC", { "CDINSPECAO", "CDRESPINSPEC", "NMRESPINSPEC", "NRORDEM" }, answers);
}

void writeQuotes(SqlConnection& connection, const std::vector<Quote>& quotes,
                 const std::vector<RecordedAnswer>& answers) {
    std::vector<std::vector<SqlValue>> quoteRows, answerRows;
    quoteRows.reserve(quotes.size());
    answerRows.reserve(answers.size());
    for (const auto& q : quotes)
        quoteRows.push_back({ q.branchCode, q.number, q.sequence, q.eventDate, q.eventTypeCode,
                              q.serviceTypeCode, q.clientCode, q.situation,
                              std::string(surveyStatusCode(q.surveyStatus)) });
    // An answer without a code is stored as null, not as an empty text: changeSurveyStatus()
    // counts null codes as unanswered when a survey is to be closed.
    for (const auto& a : answers)
        answerRows.push_back({ a.branchCode, a.quoteNumber, a.indicatorKey,
                               a.answerCode ? SqlValue { *a.answerCode } : SqlValue {}, a.observation,
                               a.operatorCode, a.recordedAt });
    connection.insertRows("ORCAEVENTO",
                          { "CDFILIAL", "NRORCAEVENTO", "NRSEQORCAEVE", "DTEVENTO", "CDTIPOEVENTO",
                            "CDTPSERVEVEN", "CDCLIENTE", "IDSITUORCEVE", "IDSTATUSAUDI" },
                          quoteRows);
    connection.insertRows("RESPINSAUD",
                          { "CDFILIAL", "NRORCAEVENTO", "CDINSPECAO", "CDRESPINSPEC", "TXRESPINSAUD",
                            "CDOPERADOR", "DTRESPINSAUD" },
                          answerRows);
}

} // namespace

SqlStore::SqlStore(SqlDialect dialect, ConnectionPool::Factory factory, std::size_t maximumConnections)
    : m_dialect(dialect)
    , m_pool(std::move(factory), maximumConnections) {}

// SQLite writes are handed to the group commit together with the deadline; PostgreSQL writes get a
// transaction of their own, tried up to five times. The work may thus run more than once and must
// not leave effects outside the connection.
void SqlStore::inWriteCall(CallDeadline deadline, const std::function<void(SqlConnection&)>& work) {
    if (m_dialect == SqlDialect::Sqlite) {
        m_groupCommit.run(work, deadline);
        return;
    }
    inTransaction(
        Mode::Write,
        [&](SqlConnection& connection) {
            try {
                work(connection);
            } catch (const StoreError&) {
                // A lock wait or statement cut short by the deadline, or any failure once it has passed.
                if (passed(deadline))
                    throw DeadlinePassed();
                // Rethrown as it came, so that a TransactionConflict keeps its type and the
                // transaction can be tried again.
                throw;
            }
            // Work that finished too late is given up here, while still inside the transaction, so
            // the caller is not told of a passed deadline after a commit.
            if (passed(deadline))
                throw DeadlinePassed();
        },
        5, deadline);
}

// The clause starts with a space because it is appended straight to the end of a SELECT. SQLite
// has no such clause.
std::string SqlStore::rowLock() const {
    return m_dialect == SqlDialect::Postgres ? " FOR UPDATE" : "";
}

// The tables and the recorded version are written in the same transaction, so a failure part way
// does not leave a schema without its version.
void SqlStore::createSchema() {
    inTransaction(Mode::Write, [&](SqlConnection& connection) {
        schema_version::create(connection, m_dialect, schemaSteps());
    });
}

// Any exception, whatever its type, becomes false, and there is one attempt only, so a failing
// store is reported without retries. The probe reads no row: an empty FILIAL table still answers
// true, a missing one false.
bool SqlStore::answers() noexcept {
    try {
        inTransaction(
            Mode::Read,
            [&](SqlConnection& connection) {
                connection.query(Schema::probeQuery("FILIAL", { "CDFILIAL" }), {}, [](const SqlRow&) {});
            },
            1);
        return true;
    } catch (...) {
        return false;
    }
}

int SqlStore::schemaVersion() {
    return inTransaction(
        Mode::Read, [&](SqlConnection& connection) { return schema_version::read(connection, m_dialect); });
}

// Returns the version found before the upgrade, not the one reached. The steps get a single
// attempt and are not repeated after a conflict.
int SqlStore::upgradeSchema(const SchemaSteps& steps) {
    return inTransaction(
        Mode::Write,
        [&](SqlConnection& connection) { return schema_version::upgrade(connection, m_dialect, steps); }, 1);
}

// Makes no copy and says so with an empty result, whatever the version.
std::optional<std::filesystem::path> SqlStore::copyBeforeUpgrade(int version) {
    static_cast<void>(version);
    return std::nullopt;
}

void SqlStore::visitQuotes(const QuoteFilter& filter, const QuoteVisitor& visitor) {
    // The handler below reads the columns by position, so a change to this list must be made there
    // too. The joins are inner ones: a quote whose event type, service type or client had no row
    // would be missing from the list, while quote() would still find it.
    StatementBuilder statement(
        m_dialect, "SELECT o.CDFILIAL, o.NRORCAEVENTO, o.NRSEQORCAEVE, o.DTEVENTO, o.CDTIPOEVENTO,"
                   " e.NMTIPOEVENTO, o.CDTPSERVEVEN, s.NMTPSERVEVEN, o.CDCLIENTE, c.NMFANTCLIE,"
                   " o.IDSITUORCEVE, o.IDSTATUSAUDI"
                   " FROM ORCAEVENTO o"
                   " JOIN TIPOEVENTO e ON e.CDTIPOEVENTO = o.CDTIPOEVENTO"
                   " JOIN TIPOSERVEVEN s ON s.CDTPSERVEVEN = o.CDTPSERVEVEN"
                   " JOIN CLIENTE c ON c.CDCLIENTE = o.CDCLIENTE"
                   " WHERE ");
    addQuoteConditions(statement, filter);
    statement << " ORDER BY o.NRORCAEVENTO";

    // Not run again on a conflict: the visitor has seen the rows already.
    inTransaction(
        Mode::Read,
        [&](SqlConnection& connection) {
            connection.query(statement.text(), statement.parameters(), [&](const SqlRow& row) {
                // The texts of a row are valid only while its handler runs, so a visitor must copy
                // whatever it keeps beyond its own call.
                visitor({ row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5),
                          row.text(6), row.text(7), row.text(8), row.text(9), row.text(10),
                          storedStatus(row.text(11)) });
            });
        },
        1);
}

std::vector<QuoteListEntry> SqlStore::quotes(const QuoteFilter& filter) {
    std::vector<QuoteListEntry> entries;
    visitQuotes(filter, [&](const QuoteListRow& row) { entries.push_back(row.entry()); });
    return entries;
}

std::optional<Quote> SqlStore::quote(const QuoteKey& key) {
    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        std::optional<Quote> found;
        connection.query("SELECT CDFILIAL, NRORCAEVENTO, NRSEQORCAEVE, DTEVENTO, CDTIPOEVENTO, CDTPSERVEVEN,"
                         " CDCLIENTE, IDSITUORCEVE, IDSTATUSAUDI"
                         " FROM ORCAEVENTO WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2",
                         { key.branchCode, key.quoteNumber }, [&](const SqlRow& row) {
                             // Takes copies with string(), since the quote outlives the row it is
                             // read from. With no matching row the result stays empty.
                             found = Quote { row.string(0), row.string(1), row.string(2),
                                             row.string(3), row.string(4), row.string(5),
                                             row.string(6), row.string(7), storedStatus(row.text(8)) };
                         });
        return found;
    });
}

std::int64_t SqlStore::quoteCount() {
    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        std::int64_t count = 0;
        connection.query("SELECT COUNT(*) FROM ORCAEVENTO", {},
                         [&](const SqlRow& row) { count = row.integer(0); });
        return count;
    });
}

void SqlStore::checkSchema() {
    // Each call opens a transaction of its own. PostgreSQL rejects further statements in a
    // transaction once one has failed, so probes that may fail one by one cannot share it.
    const auto probe = [this](const std::vector<std::string>& queries) {
        inTransaction(Mode::Read, [&](SqlConnection& connection) {
            for (const auto& query : queries)
                connection.query(query, {}, [](const SqlRow&) {});
        });
    };
    try {
        // The usual case: every probe in one transaction. The table by table search below is paid
        // for only after a failure.
        probe(Schema::probeQueries());
    } catch (const StoreError&) {
        // Said in the schema's terms when tables or columns are missing. A store that answers nothing
        // fails here with its own error, and a failure that no missing part explains goes on as it came.
        probe({ "SELECT 1" });
        // Probes again one query at a time to find out which parts are missing. A StoreError
        // counts as a part that does not read; other exceptions pass through and end the check.
        const std::string gaps = describeSchemaGaps([&probe](const std::string& query) {
            try {
                probe({ query });
                return true;
            } catch (const StoreError&) {
                return false;
            }
        });
        // Rethrows the failure of the first full probe; the ones caught inside the callback are
        // over by now.
        if (gaps.empty())
            throw;
        throw StoreError(gaps);
    }
}

std::vector<SurveyItem> SqlStore::surveyItems(const QuoteKey& key) {
    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        std::vector<SurveyItem> items;
        // The cross join gives one row per indicator whether it was answered or not: with three
        // indicators and one recorded answer, three items come back, two of them with a blank
        // code. An unknown quote gives an empty list.
        connection.query(
            "SELECT i.CDARVINSPEC, i.CDINSPECAO, i.NMINSPECAO, r.CDRESPINSPEC, a.NMRESPINSPEC, o.CDFILIAL,"
            " o.NRORCAEVENTO, o.CDCLIENTE, i.VRINIFAIXRES, r.TXRESPINSAUD, r.CDOPERADOR"
            " FROM ORCAEVENTO o"
            " CROSS JOIN INSPECAO i"
            " LEFT JOIN RESPINSAUD r"
            "   ON r.CDFILIAL = o.CDFILIAL AND r.NRORCAEVENTO = o.NRORCAEVENTO AND r.CDINSPECAO = "
            "i.CDINSPECAO"
            " LEFT JOIN RESPINSPEC a ON a.CDINSPECAO = r.CDINSPECAO AND a.CDRESPINSPEC = r.CDRESPINSPEC"
            " WHERE o.CDFILIAL = $1 AND o.NRORCAEVENTO = $2"
            " ORDER BY i.CDARVINSPEC, i.CDINSPECAO",
            { key.branchCode, key.quoteNumber }, [&](const SqlRow& row) {
                // A missing or blank code leaves as a single space. applyChange() trims it again
                // before comparing or storing, so the space does not reach the table.
                const auto code = blankToEmpty(row.text(3));
                items.push_back({ row.string(0), row.string(1), row.string(2), code.empty() ? " " : code,
                                  row.string(4), row.string(5), row.string(6), row.string(7), row.real(8),
                                  row.string(9), row.string(10) });
            });
        return items;
    });
}

// Keeps the order in which the catalog listed the answers, through the number writeCatalog() gave
// them. An unknown indicator gives an empty list, not an error.
std::vector<AllowedAnswer> SqlStore::allowedAnswers(const std::string& indicatorKey) {
    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        std::vector<AllowedAnswer> answers;
        connection.query("SELECT CDINSPECAO, CDRESPINSPEC, NMRESPINSPEC FROM RESPINSPEC"
                         " WHERE CDINSPECAO = $1 ORDER BY NRORDEM",
                         { indicatorKey }, [&](const SqlRow& row) {
                             answers.push_back({ row.string(0), row.string(1), row.string(2) });
                         });
        return answers;
    });
}

std::vector<RecordedAnswer> SqlStore::recordedAnswers(const QuoteKey& key) {
    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        std::vector<RecordedAnswer> answers;
        connection.query("SELECT CDFILIAL, NRORCAEVENTO, CDINSPECAO, CDRESPINSPEC, TXRESPINSAUD, CDOPERADOR,"
                         " DTRESPINSAUD FROM RESPINSAUD"
                         " WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2 ORDER BY CDINSPECAO",
                         { key.branchCode, key.quoteNumber }, [&](const SqlRow& row) {
                             // The code is read as optional so that null stays apart from an empty
                             // text, and writeQuotes() can store it as null again.
                             answers.push_back({ row.string(0), row.string(1), row.string(2),
                                                 row.optionalString(3), row.string(4), row.string(5),
                                                 row.string(6) });
                         });
        return answers;
    });
}

// An unknown code gives an empty result, not a Refusal, so callers must test for it.
std::optional<Operator> SqlStore::findOperator(const std::string& code) {
    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        std::optional<Operator> found;
        connection.query("SELECT CDOPERADOR, NMOPERADOR, DSHASHSEGREDO FROM OPERADOR WHERE CDOPERADOR = $1",
                         { code }, [&](const SqlRow& row) {
                             found = Operator { row.string(0), row.string(1), row.string(2) };
                         });
        return found;
    });
}

// Returns the quote's sequence and status, or nothing when there is no such quote, in which case
// no row is locked either. On PostgreSQL the lock lasts until the transaction ends, so this
// belongs inside the transaction that writes; on SQLite it is a plain read.
std::optional<std::pair<std::string, SurveyStatus>> SqlStore::lockQuote(SqlConnection& connection,
                                                                        const QuoteKey& key) {
    std::optional<std::pair<std::string, SurveyStatus>> found;
    connection.query(
        "SELECT NRSEQORCAEVE, IDSTATUSAUDI FROM ORCAEVENTO WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2" +
            rowLock(),
        { key.branchCode, key.quoteNumber },
        [&](const SqlRow& row) { found.emplace(row.string(0), storedStatus(row.text(1))); });
    return found;
}

void SqlStore::applySurveyChanges(const SurveyChangeSet& changeSet, CallDeadline deadline) {
    checkText(changeSet.sessionOperator, 12, "operador");
    // The texts of the whole set are checked before the write begins, so a bad text in the last
    // change is refused without touching the database.
    for (const auto& change : changeSet.changes) {
        checkValues(change.original);
        checkValues(change.current);
    }
    inWriteCall(deadline, [&](SqlConnection& connection) {
        // Changes run in the order given, each seeing what the ones before it wrote. A second
        // change to the same indicator passes only if its original equals what the first one
        // stored.
        for (const auto& change : changeSet.changes)
            applyChange(connection, change, changeSet);
    });
}

// Checks one change and writes it. What the change itself can tell is checked first, then the
// quote is locked, the stored state read and the remaining rules applied. Every Refusal comes
// before this change's first write, but earlier changes of the set may already have been written
// in the same transaction.
void SqlStore::applyChange(SqlConnection& connection, const SurveyChange& change,
                           const SurveyChangeSet& changeSet) {
    using Kind = SurveyChange::Kind;
    if (change.kind == Kind::Insertion)
        throw Refusal("Não é permitido incluir indicadores na pesquisa.");

    // The original values name the quote and the indicator for the lock, the read and the
    // deletion.
    const SurveyItemValues& values = change.original;
    const std::string eraseFlag = blankToEmpty(values.eraseFlag);
    if (change.kind == Kind::Deletion) {
        // A deletion says what it erases: the positioned item or every item of the survey.
        if (eraseFlag.empty())
            throw Refusal("A exclusão da resposta do indicador " + values.indicatorKey +
                          " não informa o que apagar (item posicionado ou todos itens); nada foi apagado.");
        if (eraseFlag != "P" && eraseFlag != "T")
            throw Refusal("Opção de exclusão inválida: \"" + rpc::excerpt(values.eraseFlag) + "\".");
    }

    const QuoteKey key { values.branchCode, values.quoteNumber };
    // Were the key allowed to differ, the rules would be checked against one answer and another
    // would be written. The comparison is exact, spaces included.
    if (change.kind == Kind::Modification &&
        (change.current.branchCode != values.branchCode || change.current.quoteNumber != values.quoteNumber ||
         change.current.indicatorKey != values.indicatorKey))
        throw Refusal("Não é permitido trocar o orçamento ou o indicador de uma resposta.");

    // The quote's row is locked first, in a statement of its own: under PostgreSQL's read committed, a
    // statement that waits for a lock sees the newer version of the locked row only, not of the rows
    // joined to it, so the read below must start once the lock is held to see what a writer that went
    // before has committed. (SQLite's writers are serialised by the database itself.)
    if (m_dialect == SqlDialect::Postgres)
        lockQuote(connection, key);

    // One read of everything the rules look at.
    const std::string newCode = change.kind == Kind::Modification ? change.current.answerCode : std::string();
    const std::string newText = change.kind == Kind::Modification ? change.current.answerText : std::string();
    std::optional<SurveyStatus> status;
    bool indicatorExists = false;
    bool answerAllowed = false;
    ShownAnswer stored;
    // With left joins the quote's row comes back even when the rest is missing, so one read tells
    // the cases apart: no row means no quote, a null in column 1 no such indicator, a null in
    // column 6 an answer that is not allowed. That last join needs code and text to match
    // together: if code 2 reads "Bom", then 2 with "Ruim" finds nothing.
    connection.query(
        "SELECT o.IDSTATUSAUDI, i.CDINSPECAO, r.CDRESPINSPEC, a.NMRESPINSPEC, r.TXRESPINSAUD, r.CDOPERADOR,"
        " n.CDRESPINSPEC"
        " FROM ORCAEVENTO o"
        " LEFT JOIN INSPECAO i ON i.CDINSPECAO = $3"
        " LEFT JOIN RESPINSAUD r"
        "   ON r.CDFILIAL = o.CDFILIAL AND r.NRORCAEVENTO = o.NRORCAEVENTO AND r.CDINSPECAO = $3"
        " LEFT JOIN RESPINSPEC a ON a.CDINSPECAO = r.CDINSPECAO AND a.CDRESPINSPEC = r.CDRESPINSPEC"
        " LEFT JOIN RESPINSPEC n ON n.CDINSPECAO = $3 AND n.CDRESPINSPEC = $4 AND n.NMRESPINSPEC = $5"
        " WHERE o.CDFILIAL = $1 AND o.NRORCAEVENTO = $2",
        { key.branchCode, key.quoteNumber, values.indicatorKey, blankToEmpty(newCode), newText },
        [&](const SqlRow& row) {
            status = storedStatus(row.text(0));
            indicatorExists = !row.isNull(1);
            // Nulls read as empty texts, so an indicator without a recorded answer becomes four
            // empty fields, equal to an original that was blank when the user read it.
            stored = { blankToEmpty(row.text(2)), row.string(3), row.string(4), row.string(5) };
            answerAllowed = !row.isNull(6);
        });
    if (!status)
        throw Refusal("O " + quoteName(key) + " não foi encontrado.");
    // A closed survey can be changed again after changeSurveyStatus() has reopened it; that method
    // does not reopen a concluded one.
    if (status == SurveyStatus::Closed || status == SurveyStatus::Concluded)
        throw Refusal("A pesquisa do " + quoteName(key) + " está fechada e não pode ser alterada.");
    if (!indicatorExists)
        throw Refusal("O indicador " + values.indicatorKey + " não existe.");
    // Guards against overwriting another user's work. If two users read a blank answer and one
    // saves code 1, the other's original is still blank, no longer equals the stored answer, and
    // the change is refused.
    if (stored != shownAnswer(values))
        throw Refusal("A resposta do indicador " + values.indicatorKey + " do " + quoteName(key) +
                      " foi alterada por outro usuário. Leia a pesquisa novamente.");

    // A modification carries the operator in its new values, a deletion in its original ones. The
    // original has just matched the stored answer, so the positioned answer of a deletion must
    // have been recorded by the session's own operator.
    const SurveyItemValues& stamped = change.kind == Kind::Modification ? change.current : values;
    if (stamped.operatorCode != changeSet.sessionOperator)
        throw Refusal("A resposta do indicador " + values.indicatorKey + " está marcada com o operador \"" +
                      rpc::excerpt(stamped.operatorCode) + "\", diferente do operador da sessão \"" +
                      changeSet.sessionOperator + "\".");

    if (change.kind == Kind::Deletion) {
        // P removes the answer of one indicator, T those of the whole quote. The survey's status
        // is left alone, so a pending survey stays pending even with no answers left.
        if (eraseFlag == "P")
            connection.execute(
                "DELETE FROM RESPINSAUD WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2 AND CDINSPECAO = $3",
                { key.branchCode, key.quoteNumber, values.indicatorKey });
        else
            connection.execute("DELETE FROM RESPINSAUD WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2",
                               { key.branchCode, key.quoteNumber });
        return;
    }

    const SurveyItemValues& current = change.current;
    const std::string answerCode = blankToEmpty(current.answerCode);
    // Code and text may both be empty: that clears the answer and keeps the observation. A text
    // alone is refused, because the text is not stored and would be lost.
    if (answerCode.empty() && !current.answerText.empty())
        throw Refusal("A avaliação \"" + rpc::excerpt(current.answerText) +
                      "\" não tem código para o indicador " + current.indicatorKey + ".");
    if (!answerCode.empty() && !answerAllowed)
        throw Refusal("A avaliação \"" + rpc::excerpt(current.answerText) +
                      "\" não é permitida para o indicador " + current.indicatorKey + ".");
    // One statement serves both the first answer and its replacement. The answer's text is not
    // written; reads take it from RESPINSPEC by the code. A cleared code goes in as null, which
    // closing the survey counts as unanswered.
    connection.execute(
        "INSERT INTO RESPINSAUD (CDFILIAL, NRORCAEVENTO, CDINSPECAO, CDRESPINSPEC, TXRESPINSAUD,"
        " CDOPERADOR, DTRESPINSAUD) VALUES ($1, $2, $3, $4, $5, $6, $7)"
        " ON CONFLICT (CDFILIAL, NRORCAEVENTO, CDINSPECAO) DO UPDATE SET"
        " CDRESPINSPEC = excluded.CDRESPINSPEC, TXRESPINSAUD = excluded.TXRESPINSAUD,"
        " CDOPERADOR = excluded.CDOPERADOR, DTRESPINSAUD = excluded.DTRESPINSAUD",
        { key.branchCode, key.quoteNumber, current.indicatorKey,
          answerCode.empty() ? SqlValue {} : SqlValue { answerCode }, current.observation,
          changeSet.sessionOperator, changeSet.recordedAt });
    // The first change saved moves a survey out of the not started status, even if it holds just
    // an observation. In any other status the quote's row is not updated.
    if (status == SurveyStatus::NotStarted)
        connection.execute(
            "UPDATE ORCAEVENTO SET IDSTATUSAUDI = '1' WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2",
            { key.branchCode, key.quoteNumber });
}

void SqlStore::changeSurveyStatus(const QuoteKey& key, const std::string& sequence, SurveyStatus status,
                                  CallDeadline deadline) {
    // Pending as the target means reopening. Being started and being concluded are not reached
    // through this call.
    if (status != SurveyStatus::Closed && status != SurveyStatus::Pending)
        throw Refusal("A pesquisa só pode ser fechada ou reaberta.");
    inWriteCall(deadline, [&](SqlConnection& connection) {
        // Locked before the status is looked at, so neither it nor the answers can be changed by
        // applyChange() between the checks and the update: that method waits for the same row on
        // PostgreSQL.
        const auto locked = lockQuote(connection, key);
        // The sequence must match too; a quote found under another sequence is reported as not
        // found.
        if (!locked || locked->first != sequence)
            throw Refusal("O " + quoteName(key) + ", sequência " + sequence + ", não foi encontrado.");
        const SurveyStatus current = locked->second;
        if (status == SurveyStatus::Closed) {
            if (current != SurveyStatus::Pending)
                throw Refusal(current == SurveyStatus::NotStarted
                                  ? "A pesquisa do " + quoteName(key) +
                                        " não foi iniciada e não pode ser fechada."
                                  : "Somente pesquisa pendente pode ser fechada.");
            std::int64_t unanswered = 0;
            // Counts indicators with no answer row as well as rows whose code is null. With ten
            // indicators, eight coded, one with just an observation and one without a row, the
            // count is 2 and closing is refused. The quote's key must stay in the join condition:
            // in the WHERE it would drop the indicators that have no row.
            connection.query("SELECT COUNT(*) FROM INSPECAO i"
                             " LEFT JOIN RESPINSAUD r"
                             "   ON r.CDFILIAL = $1 AND r.NRORCAEVENTO = $2 AND r.CDINSPECAO = i.CDINSPECAO"
                             " WHERE r.CDRESPINSPEC IS NULL",
                             { key.branchCode, key.quoteNumber },
                             [&](const SqlRow& row) { unanswered = row.integer(0); });
            if (unanswered > 0)
                throw Refusal("Existe indicador sem resposta cadastrada. Pesquisa não pode ser fechada.");
        } else if (current != SurveyStatus::Closed) {
            throw Refusal("Somente pesquisa fechada pode ter o fechamento cancelado.");
        }
        connection.execute(
            "UPDATE ORCAEVENTO SET IDSTATUSAUDI = $3 WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2",
            { key.branchCode, key.quoteNumber, std::string(surveyStatusCode(status)) });
    });
}

void SqlStore::issueSurveyLink(const SurveyLink& link) {
    checkText(link.branchCode, 4, "filial");
    checkText(link.quoteNumber, 10, "número do orçamento");
    checkText(link.operatorCode, 12, "operador");
    // The lock clause is passed along because SurveyLinkRows::issue() is not given the dialect.
    inTransaction(Mode::Write,
                  [&](SqlConnection& connection) { SurveyLinkRows::issue(connection, link, rowLock()); });
}

std::optional<SurveyLinkTarget> SqlStore::findSurveyLink(const std::string& tokenHash) {
    return inTransaction(
        Mode::Read, [&](SqlConnection& connection) { return SurveyLinkRows::find(connection, tokenHash); });
}

// Saving a code that exists replaces both its name and its secret's hash, so the previous hash is
// not kept. The length of the hash is not checked here.
void SqlStore::saveOperator(const Operator& op) {
    checkText(op.code, 12, "operador");
    checkText(op.name, 60, "nome do operador");
    inTransaction(Mode::Write, [&](SqlConnection& connection) {
        connection.execute("INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR, DSHASHSEGREDO) VALUES ($1, $2, $3)"
                           " ON CONFLICT (CDOPERADOR) DO UPDATE SET"
                           " NMOPERADOR = excluded.NMOPERADOR, DSHASHSEGREDO = excluded.DSHASHSEGREDO",
                           { op.code, op.name, op.secretHash });
    });
}

// Looks at the branches alone: a store that has operators but no branch still counts as empty. A
// missing table raises an error and does not count as empty.
bool SqlStore::empty() {
    return inTransaction(Mode::Read, [&](SqlConnection& connection) {
        return !exists(connection, "SELECT 1 FROM FILIAL LIMIT 1", {});
    });
}

// The six catalog tables are filled in one transaction, so readers do not see some of them without
// the others.
void SqlStore::insertCatalog(const Catalog& catalog) {
    inTransaction(Mode::Write, [&](SqlConnection& connection) { writeCatalog(connection, catalog); });
}

void SqlStore::insertQuotes(const std::vector<Quote>& quotes, const std::vector<RecordedAnswer>& answers) {
    inTransaction(Mode::Write, [&](SqlConnection& connection) { writeQuotes(connection, quotes, answers); });
}

void SqlStore::load(const Catalog& catalog, const QuoteBatches& batches) {
    // The batches are read once, so a failed load is not run again.
    inTransaction(
        Mode::Write,
        [&](SqlConnection& connection) {
            writeCatalog(connection, catalog);
            std::vector<Quote> quotes;
            std::vector<RecordedAnswer> answers;
            // The same two lists are passed for each batch and are not cleared here, so the
            // callback must replace their contents, or rows of an earlier batch would be inserted
            // again. Once it answers false, whatever the lists hold is not written.
            while (batches(quotes, answers))
                writeQuotes(connection, quotes, answers);
        },
        1);
}

} // namespace pqv::appserver
