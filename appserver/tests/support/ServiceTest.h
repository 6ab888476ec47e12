/*
 * Gives each test its own store, filled with the survey data, and a service over it whose source
 * of the time returns a fixed text. The static helpers build queries and changes without touching
 * the store, while itemValues reads through the service and statusOf reads the store directly. A
 * modification test typically takes the present values from itemValues, passes them to
 * modification, and sends the change through service(). The macro at the end runs a suite once on
 * SQLite and once on PostgreSQL.
 */
#pragma once

#include "appserver/service/PesqSatisfService.h"
#include "appserver/tests/support/SurveyFixture.h"
#include "appserver/tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pqv::appserver::testing {

// The fixture of the tests that every store must pass: a fresh store of the parameter's kind with the
// survey fixture loaded, and the six methods over it.
class ServiceTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override {
        m_testStore = std::make_unique<TestStore>(GetParam());
        SurveyFixture::load(store());
        // The fixed time is later than the "2025-01-02 10:00:00" of the fixture's answers, so a
        // test can tell an answer recorded now from a loaded one.
        m_service =
            std::make_unique<PesqSatisfService>(store(), [] { return std::string("2025-02-03 04:05:06"); });
    }

    // This and sqlStore() give the same object, here through the Store interface.
    Store& store() { return m_testStore->store(); }
    SqlStore& sqlStore() { return m_testStore->store(); }
    PesqSatisfService& service() { return *m_service; }
    TestStore& testStore() { return *m_testStore; }

    // A query of branch "0001" with no restriction but the status string.
    static QuoteQuery everyQuote(const std::string& statuses, const std::string& branch = "0001") {
        QuoteQuery query;
        query.branchCode = branch;
        query.allDates = "T";
        query.allNumbers = "T";
        query.allClients = "T";
        query.allServices = "T";
        query.allEvents = "T";
        query.statuses = statuses;
        return query;
    }

    // Keeps the order of the entries, so that a comparison checks the sorting as well as the
    // contents.
    static std::vector<std::string> numbers(const std::vector<QuoteListEntry>& entries) {
        std::vector<std::string> result;
        for (const auto& entry : entries)
            result.push_back(entry.quote.number);
        return result;
    }

    // The survey items of a quote as the screen reads them, turned into the values of a change.
    SurveyItemValues itemValues(const std::string& branch, const std::string& number,
                                const std::string& indicator) {
        // A failed expectation does not end this function, as the ASSERT macros return without a
        // value and cannot be used here. The test is marked as failed and goes on, with empty
        // values if the indicator is not found.
        const auto sheet = service().GetPesqSatisf(branch, number);
        EXPECT_TRUE(sheet.success()) << sheet.message;
        for (const auto& item : sheet.value)
            if (item.indicatorKey == indicator)
                return { item.branchCode, item.quoteNumber, item.indicatorKey, item.answerCode,
                         item.answerText, item.observation, item.operatorCode, "" };
        ADD_FAILURE() << "no indicator " << indicator << " in the survey of " << number;
        return {};
    }

    static SurveyChange modification(const SurveyItemValues& original, const std::string& code,
                                     const std::string& text, const std::string& operatorCode,
                                     const std::string& observation) {
        // Both sides start as the original, so the keys stay equal and only the four fields set
        // below can differ.
        SurveyChange change { SurveyChange::Kind::Modification, original, original };
        change.current.answerCode = code;
        change.current.answerText = text;
        change.current.operatorCode = operatorCode;
        change.current.observation = observation;
        return change;
    }

    // The values to delete go in as the original side; the current side stays empty.
    static SurveyChange deletion(const SurveyItemValues& values) {
        return { SurveyChange::Kind::Deletion, values, {} };
    }

    SurveyStatus statusOf(const std::string& branch, const std::string& number) {
        // Asks the store and not the service, so the result is the status as recorded. A quote not
        // found fails the test, even though NotStarted is returned.
        const auto quote = store().quote({ branch, number });
        EXPECT_TRUE(quote.has_value());
        return quote ? quote->surveyStatus : SurveyStatus::NotStarted;
    }

private:
    // Members are destroyed in reverse order, so the service goes before the store it was built
    // over.
    std::unique_ptr<TestStore> m_testStore;
    std::unique_ptr<PesqSatisfService> m_service;
};

// GoogleTest ends each test's name with this text, so it must differ between kinds and hold only
// letters, digits and underscores.
inline std::string storeKindName(const ::testing::TestParamInfo<TestStore::Kind>& parameter) {
    return TestStore::kindName(parameter.param);
}

// The names are qualified from the global namespace so that the macro works in any namespace.
// Tests are named like EveryStore/Suite.Test/Sqlite.
#define PQV_INSTANTIATE_FOR_EVERY_STORE(suite)                                                               \
    INSTANTIATE_TEST_SUITE_P(EveryStore, suite,                                                              \
                             ::testing::Values(::pqv::appserver::testing::TestStore::Kind::Sqlite,           \
                                               ::pqv::appserver::testing::TestStore::Kind::Postgres),        \
                             ::pqv::appserver::testing::storeKindName)

} // namespace pqv::appserver::testing
