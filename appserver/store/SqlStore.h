#pragma once

#include "appserver/store/ConnectionPool.h"
#include "appserver/store/GroupCommit.h"
#include "appserver/store/SchemaSteps.h"
#include "appserver/store/SqlDialect.h"
#include "appserver/store/Store.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>

namespace pqv::appserver {

// The store over a SQL database: the same statements and the same survey rules for SQLite and
// PostgreSQL, over a pool of connections of either kind.
class SqlStore : public Store {
public:
    SqlStore(SqlDialect dialect, ConnectionPool::Factory factory, std::size_t maximumConnections);

    // Creates the latest schema in a new database, or the tables missing from a store of the latest
    // version; an older store must be upgraded first (upgradeSchema), and a newer one is refused
    // (SchemaTooNew).
    void createSchema() override;
    // The schema's version the store records: 0 for a database without the schema's tables, 1 for a
    // store made before versions were recorded (store/SchemaVersion.h).
    int schemaVersion();
    // Runs, in one transaction, the steps numbered after the store's version and records the latest
    // version; returns the version the store had. A newer store raises SchemaTooNew, untouched. The caller
    // holds exclusive set-up access.
    int upgradeSchema(const SchemaSteps& steps = schemaSteps());
    // A copy of the store as it is, made before an upgrade, beside it; none where the database keeps its
    // own copies (PostgreSQL: see docs/operations.md).
    virtual std::optional<std::filesystem::path> copyBeforeUpgrade(int version);
    std::vector<QuoteListEntry> quotes(const QuoteFilter& filter) override;
    void visitQuotes(const QuoteFilter& filter, const QuoteVisitor& visitor) override;
    std::optional<Quote> quote(const QuoteKey& key) override;
    std::int64_t quoteCount() override;
    void checkSchema() override;
    std::vector<SurveyItem> surveyItems(const QuoteKey& key) override;
    std::vector<AllowedAnswer> allowedAnswers(const std::string& indicatorKey) override;
    std::vector<RecordedAnswer> recordedAnswers(const QuoteKey& key) override;
    std::optional<Operator> findOperator(const std::string& code) override;
    SurveyResults surveyResults(const QuoteFilter& filter) override;
    SurveyObservations surveyObservations(const QuoteFilter& filter, const std::string& indicatorKey,
                                          const std::optional<std::string>& answerCode,
                                          std::size_t limit) override;
    SurveyTrend surveyTrend(const QuoteFilter& filter, std::size_t rowLimit) override;
    void applySurveyChanges(const SurveyChangeSet& changeSet, CallDeadline deadline = NoDeadline) override;
    void changeSurveyStatus(const QuoteKey& key, const std::string& sequence, SurveyStatus status,
                            CallDeadline deadline = NoDeadline) override;
    void issueSurveyLink(const SurveyLink& link) override;
    std::optional<SurveyLinkTarget> findSurveyLink(const std::string& tokenHash) override;
    void saveOperator(const Operator& op) override;
    bool empty() override;
    void insertCatalog(const Catalog& catalog) override;
    void insertQuotes(const std::vector<Quote>& quotes, const std::vector<RecordedAnswer>& answers) override;
    void load(const Catalog& catalog, const QuoteBatches& batches) override;

    SqlDialect dialect() const { return m_dialect; }
    // True when the database answers a read of the schema (the health check).
    bool answers() noexcept;
    // Told the number of calls of each group commit (SQLite); set before serving.
    void observeGroupCommits(std::function<void(std::size_t calls)> observer) {
        m_groupCommit.onGroupWritten = std::move(observer);
    }
    // Makes the statements running now fail soon (a stop whose calls overran their deadline).
    void interrupt() { m_pool.interruptLeased(); }
    // The statements kept prepared on the connections that no call holds now (what one call leaves behind
    // in memory, for tests and benchmarks).
    std::size_t preparedStatementCount() { return m_pool.preparedStatementCount(); }

private:
    // Runs the work in one transaction, again from the start when the database aborted it for a concurrent
    // one (up to attempts times); with a deadline, a write transaction whose lock waits and statements end
    // by it.
    template <typename Work>
    auto inTransaction(SqlConnection::TransactionMode mode, Work&& work, int attempts = 5,
                       CallDeadline deadline = NoDeadline);

    // Runs one call's writes: on SQLite in the next group commit, inside a savepoint of its own; on
    // PostgreSQL in a transaction of its own, whose lock waits and statements end by the deadline. Returns
    // once the writes are durable; raises DeadlinePassed, with nothing kept, when they could not commit
    // before the deadline.
    void inWriteCall(CallDeadline deadline, const std::function<void(SqlConnection&)>& work);

    // What makes a read lock the rows it reads (of the table with that alias, in a join) until the end of
    // the transaction; nothing for SQLite, whose writers already hold the database's one write lock.
    std::string rowLock() const;
    // Reads the survey status of a quote and locks the quote's row; nothing when there is no such quote.
    std::optional<std::pair<std::string, SurveyStatus>> lockQuote(SqlConnection& connection,
                                                                  const QuoteKey& key);
    void applyChange(SqlConnection& connection, const SurveyChange& change, const SurveyChangeSet& changeSet);

    SqlDialect m_dialect;
    ConnectionPool m_pool;
    // SQLite has one writer at a time: this process's writers queue here rather than poll the file lock.
    std::mutex m_sqliteWriter;
    GroupCommit m_groupCommit { m_pool, m_sqliteWriter };
};

} // namespace pqv::appserver
