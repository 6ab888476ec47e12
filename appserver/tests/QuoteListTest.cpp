/*
 * Checks which quotes the two list calls return for each filter: branch, survey status, event
 * date, number range and the client, service and event lists. A test starts from everyQuote, which
 * leaves the filters open for the given statuses and branch, then narrows the one it studies. The
 * filters combine, so a quote must pass each of them. A filter that matches nothing gives a
 * successful empty list, while a malformed one gives a refusal with a message. The expected
 * numbers rest on the rows that ServiceTest stores.
 */
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

namespace pqv::appserver::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class QuoteListTest : public ServiceTest {};

// Status digit 1 stands for two states, not started and pending. Quote 2024000003 is closed and
// 2024000004 concluded, so both are left out.
TEST_P(QuoteListTest, PendingCoversNotStartedAndPendingOfTheBranchInNumberOrder) {
    const auto result = service().GetOrca(everyQuote("1"));
    ASSERT_TRUE(result.success()) << result.message;
    EXPECT_THAT(numbers(result.value), ElementsAre("2024000001", "2024000002", "2024000005"));
}

TEST_P(QuoteListTest, PendingAndClosedAddsClosedButNotConcluded) {
    const auto result = service().GetOrca(everyQuote("12"));
    ASSERT_TRUE(result.success()) << result.message;
    EXPECT_THAT(numbers(result.value), ElementsAre("2024000001", "2024000002", "2024000003", "2024000005"));
}

TEST_P(QuoteListTest, EntryCarriesTheQuoteAndTheNamesOfItsTypesAndClient) {
    const auto result = service().GetOrca(everyQuote("1"));
    ASSERT_TRUE(result.success()) << result.message;
    ASSERT_EQ(result.value.size(), 3u);
    const QuoteListEntry expected { { "0001", "2024000005", "02", "20250101", "01", "001", "C02", "A",
                                      SurveyStatus::Pending },
                                    "Casamento",
                                    "Buffet completo",
                                    "Maria José Eventos" };
    // The rows come in number order, so index 2 is 2024000005. The whole entry is compared,
    // including the names looked up for event type, service type and client.
    EXPECT_EQ(result.value[2], expected);
    EXPECT_EQ(result.value[0].quote.surveyStatus, SurveyStatus::NotStarted);
}

// Here the digit 1 is accepted but adds nothing: "12" gives the same quote as "2", and "1" alone
// succeeds with an empty list. Concluded quotes are reached with digit 4.
TEST_P(QuoteListTest, StatusAboveOneTakesOnlyTheDigitsAboveOne) {
    struct Case {
        const char* statuses;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases {
        { "2", { "2024000003" } },
        { "12", { "2024000003" } },
        { "24", { "2024000003", "2024000004" } },
        { "4", { "2024000004" } },
        { "1", {} },
    };
    for (const auto& c : cases) {
        const auto result = service().GetOrcaStatusMaiorUm(everyQuote(c.statuses));
        ASSERT_TRUE(result.success()) << c.statuses << ": " << result.message;
        EXPECT_EQ(numbers(result.value), c.expected) << c.statuses;
    }
}

// Number 2024000001 exists in both branches with different statuses, so a query that ignored the
// branch would return the wrong row or both.
TEST_P(QuoteListTest, OtherBranchHasItsOwnQuotes) {
    const auto result = service().GetOrca(everyQuote("12", "0002"));
    ASSERT_TRUE(result.success()) << result.message;
    ASSERT_THAT(numbers(result.value), ElementsAre("2024000001"));
    EXPECT_EQ(result.value[0].quote.surveyStatus, SurveyStatus::Pending);
    EXPECT_THAT(service().GetOrca(everyQuote("12", "0009")).value, IsEmpty());
    EXPECT_THAT(service().GetOrca(everyQuote("12", "")).value, IsEmpty());
}

TEST_P(QuoteListTest, EventDateRangeIncludesBothBoundsUnlessAllDates) {
    // Day counts from 30 December 1899.
    QuoteQuery query = everyQuote("12");
    query.allDates = "";
    query.firstDate = 45361; // 2024-03-10
    query.lastDate = 45555;  // 2024-09-20
    auto result = service().GetOrca(query);
    ASSERT_TRUE(result.success()) << result.message;
    EXPECT_THAT(numbers(result.value), ElementsAre("2024000001", "2024000002", "2024000003"));

    // As numbers the first bound is later than the last, but both become 10 March 2024. Comparing
    // the raw day counts would find nothing.
    query.firstDate = 45361.75; // the time of day does not matter
    query.lastDate = 45361.25;
    EXPECT_THAT(numbers(service().GetOrca(query).value), ElementsAre("2024000001"));

    // The bounds are still set but no longer count, so 2024000005, whose event is on 1 January
    // 2025, comes back as the fourth quote.
    query.allDates = "T";
    EXPECT_EQ(service().GetOrca(query).value.size(), 4u);
}

// Zero is a real day, 30 December 1899, and not a sign for an open bound. Dates left unset
// therefore select a range that holds no event.
TEST_P(QuoteListTest, ZeroDatesWithoutAllDatesFindNothing) {
    QuoteQuery query = everyQuote("12");
    query.allDates = "";
    EXPECT_THAT(service().GetOrca(query).value, IsEmpty());
}

// An empty or blank-filled bound is open on its side, and two open bounds select every number. A
// reversed range succeeds with no rows, unless the flag is "T", which makes both bounds
// irrelevant.
TEST_P(QuoteListTest, NumberRangeWithOpenBoundsUnlessAllNumbers) {
    struct Case {
        const char* from;
        const char* to;
        const char* all;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases {
        { "2024000002", "2024000003", "", { "2024000002", "2024000003" } },
        { "", "2024000002", "", { "2024000001", "2024000002" } },
        { "2024000003", "          ", "", { "2024000003", "2024000005" } },
        { "", "", "", { "2024000001", "2024000002", "2024000003", "2024000005" } },
        { "2024000003", "2024000002", "", {} },
        { "2024000003", "2024000002", "T", { "2024000001", "2024000002", "2024000003", "2024000005" } },
    };
    for (const auto& c : cases) {
        QuoteQuery query = everyQuote("12");
        query.numberFrom = c.from;
        query.numberTo = c.to;
        query.allNumbers = c.all;
        const auto result = service().GetOrca(query);
        ASSERT_TRUE(result.success()) << result.message;
        EXPECT_EQ(numbers(result.value), c.expected) << "[" << c.from << ", " << c.to << "] " << c.all;
    }
}

// An empty list without its flag matches nothing instead of everything, and an unknown code is no
// error. In the case with three lists, C01 and C02 allow all four quotes, service 001 removes
// 2024000002 and event 01 removes 2024000003, leaving 2024000001 and 2024000005.
TEST_P(QuoteListTest, ListsRestrictToTheirCodesUnlessAll) {
    struct Case {
        std::string clients, allClients, services, allServices, events, allEvents;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases {
        { "C02", "", "", "T", "", "T", { "2024000002", "2024000005" } },
        { " C01 , C03,", "", "", "T", "", "T", { "2024000001", "2024000003" } },
        { "C02", "T", "", "T", "", "T", { "2024000001", "2024000002", "2024000003", "2024000005" } },
        { "", "", "", "T", "", "T", {} },
        { "", "T", "002", "", "", "T", { "2024000002" } },
        { "", "T", "", "T", "02", "", { "2024000003" } },
        { "C01,C02", "", "001", "", "01", "", { "2024000001", "2024000005" } },
        { "C09", "", "", "T", "", "T", {} },
    };
    for (const auto& c : cases) {
        QuoteQuery query = everyQuote("12");
        query.clientList = c.clients;
        query.allClients = c.allClients;
        query.serviceList = c.services;
        query.allServices = c.allServices;
        query.eventList = c.events;
        query.allEvents = c.allEvents;
        const auto result = service().GetOrca(query);
        ASSERT_TRUE(result.success()) << result.message;
        EXPECT_EQ(numbers(result.value), c.expected)
            << "clients \"" << c.clients << "\" " << c.allClients << ", services \"" << c.services << "\" "
            << c.allServices << ", events \"" << c.events << "\" " << c.allEvents;
    }
}

// Guards against SQL text that grows with the list, which would add a prepared statement for each
// new length.
TEST_P(QuoteListTest, ListsOfAnyLengthShareOnePreparedStatement) {
    QuoteQuery query = everyQuote("12");
    query.allClients = "";
    const auto countWith = [&](const std::string& clients) {
        query.clientList = clients;
        const auto result = service().GetOrca(query);
        EXPECT_TRUE(result.success()) << result.message;
        return result.value.size();
    };
    // This first call has to come before the count is taken, so that the statement it needs is
    // already prepared.
    EXPECT_EQ(countWith("C02"), 2u);
    const std::size_t prepared = sqlStore().preparedStatementCount();
    std::string clients = "C01";
    for (int k = 0; k < 600; ++k)
        clients += ",X" + std::to_string(k);
    // The 600 made-up codes match no client, so the two quotes are those of C01. Adding C02 below
    // brings in its two, and C03 adds none for these statuses.
    EXPECT_EQ(countWith(clients), 2u);
    EXPECT_EQ(countWith(clients + ",C03,C02"), 4u);
    EXPECT_EQ(countWith("C09,C02"), 2u);
    EXPECT_EQ(sqlStore().preparedStatementCount(), prepared);
}

// One bad character refuses the whole text, even beside a valid digit and even if it is a blank.
// The message repeats the text exactly as it was given.
TEST_P(QuoteListTest, UnknownStatusDigitIsRefused) {
    for (const char* statuses : { "13", "x", "1 " }) {
        const auto result = service().GetOrca(everyQuote(statuses));
        EXPECT_FALSE(result.success()) << statuses;
        EXPECT_EQ(result.message, "Situação de pesquisa inválida: \"" + std::string(statuses) + "\".");
        EXPECT_FALSE(service().GetOrcaStatusMaiorUm(everyQuote(statuses)).success()) << statuses;
    }
}

// An empty text has no bad digit to refuse; it selects no status and so no quote.
TEST_P(QuoteListTest, EmptyStatusStringFindsNothing) {
    EXPECT_THAT(service().GetOrca(everyQuote("")).value, IsEmpty());
    EXPECT_THAT(service().GetOrcaStatusMaiorUm(everyQuote("")).value, IsEmpty());
}

TEST_P(QuoteListTest, OutOfRangeDateIsRefused) {
    QuoteQuery query = everyQuote("1");
    query.allDates = "";
    // Just the last date is out of range, so the message must name that bound and not the first
    // one.
    query.lastDate = 1e12;
    const auto result = service().GetOrca(query);
    EXPECT_FALSE(result.success());
    EXPECT_EQ(result.message, "Data inválida em data final.");
}

PQV_INSTANTIATE_FOR_EVERY_STORE(QuoteListTest);

} // namespace
} // namespace pqv::appserver::testing
