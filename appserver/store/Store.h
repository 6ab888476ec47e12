#pragma once

#include "appserver/model/AllowedAnswer.h"
#include "appserver/model/Catalog.h"
#include "appserver/model/Operator.h"
#include "appserver/model/Quote.h"
#include "appserver/model/QuoteFilter.h"
#include "appserver/model/QuoteKey.h"
#include "appserver/model/QuoteListEntry.h"
#include "appserver/model/QuoteListRow.h"
#include "appserver/model/RecordedAnswer.h"
#include "appserver/model/SurveyChangeSet.h"
#include "appserver/model/SurveyItem.h"
#include "appserver/model/SurveyLink.h"
#include "appserver/model/SurveyObservation.h"
#include "appserver/model/SurveyResults.h"
#include "appserver/model/SurveyStatus.h"
#include "appserver/model/SurveyTrend.h"
#include "appserver/store/CallDeadline.h"
#include "appserver/store/SetupLock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pqv::appserver {

// Where quotes, surveys, answers and operators are kept. Every member function runs in one transaction of
// its own; a write that breaks a rule throws Refusal and leaves the store as it was, a failure of the
// database throws StoreError. Safe to call from several threads at once.
class Store {
public:
    virtual ~Store() = default;

    // Takes set-up access to the store, shared with every server of it; null when another server held it
    // in a conflicting way for the whole wait.
    virtual std::unique_ptr<SetupLock> lockSetup(SetupAccess access, std::chrono::milliseconds wait) = 0;
    // Creates the tables and indexes that are missing; existing data stays.
    virtual void createSchema() = 0;

    // The quotes that pass the filter, ordered by quote number.
    virtual std::vector<QuoteListEntry> quotes(const QuoteFilter& filter) = 0;
    // The same quotes handed one by one to the visitor, without copies, inside the read's transaction.
    using QuoteVisitor = std::function<void(const QuoteListRow& row)>;
    virtual void visitQuotes(const QuoteFilter& filter, const QuoteVisitor& visitor) = 0;
    virtual std::optional<Quote> quote(const QuoteKey& key) = 0;
    virtual std::int64_t quoteCount() = 0;
    // Throws StoreError unless every table and column of the schema is there, naming the missing ones
    // ("faltam as tabelas ...", "falta a coluna ... da tabela ..."); reads no rows, so it takes the same
    // short time on any store.
    virtual void checkSchema() = 0;
    // One item per survey indicator, ordered by indicator code; empty when the quote does not exist.
    virtual std::vector<SurveyItem> surveyItems(const QuoteKey& key) = 0;
    // The allowed answers of an indicator in their order.
    virtual std::vector<AllowedAnswer> allowedAnswers(const std::string& indicatorKey) = 0;
    virtual std::vector<RecordedAnswer> recordedAnswers(const QuoteKey& key) = 0;
    virtual std::optional<Operator> findOperator(const std::string& code) = 0;
    // What the surveys of the quotes that pass the filter add up to: one aggregate query for the answers,
    // one for the statuses, in one read.
    virtual SurveyResults surveyResults(const QuoteFilter& filter) = 0;
    // The recorded answers of one indicator in the quotes that pass the filter (with that answer code
    // only, when given), newest event first (then highest quote number), at most limit rows.
    virtual SurveyObservations surveyObservations(const QuoteFilter& filter, const std::string& indicatorKey,
                                                  const std::optional<std::string>& answerCode,
                                                  std::size_t limit) = 0;
    // The same surveys month by month of their event date, in one aggregate query; at most rowLimit
    // counts (answers and months together), else Refusal.
    virtual SurveyTrend surveyTrend(const QuoteFilter& filter, std::size_t rowLimit) = 0;

    // Applies a survey sheet's change log whole or not at all (rules in docs/server.md). Past the deadline
    // nothing is committed: DeadlinePassed.
    virtual void applySurveyChanges(const SurveyChangeSet& changeSet, CallDeadline deadline = NoDeadline) = 0;
    // Closes (Closed) or reopens (Pending) the survey of the quote with that sequence; past the deadline,
    // DeadlinePassed and no change.
    virtual void changeSurveyStatus(const QuoteKey& key, const std::string& sequence, SurveyStatus status,
                                    CallDeadline deadline = NoDeadline) = 0;
    // Keeps the link as its quote's only one: the quote's earlier link stops working. Refusal when the
    // quote does not exist or its survey is closed or concluded.
    virtual void issueSurveyLink(const SurveyLink& link) = 0;
    // The link whose token has that hash, with its quote; nothing when no link has it (never issued, or
    // replaced by a newer one). Whether it has expired is the caller's to judge.
    virtual std::optional<SurveyLinkTarget> findSurveyLink(const std::string& tokenHash) = 0;
    // Adds the operator or replaces its name and secret hash.
    virtual void saveOperator(const Operator& op) = 0;

    // True while the store holds no branch: nothing was loaded yet.
    virtual bool empty() = 0;

    // Bulk loading of reference data, and of quotes with their recorded answers; one transaction each.
    virtual void insertCatalog(const Catalog& catalog) = 0;
    virtual void insertQuotes(const std::vector<Quote>& quotes,
                              const std::vector<RecordedAnswer>& answers) = 0;
    // Fills the next batch of quotes and answers; false when there are no more.
    using QuoteBatches =
        std::function<bool(std::vector<Quote>& quotes, std::vector<RecordedAnswer>& answers)>;
    // Loads reference data and then every batch, all in one transaction: whole or not at all.
    virtual void load(const Catalog& catalog, const QuoteBatches& batches) = 0;
};

} // namespace pqv::appserver
