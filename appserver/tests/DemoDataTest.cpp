/*
 * Checks that the generated demo catalog and quotes are repeatable, fit their field sizes and
 * agree with each other. Each test builds a Catalog with DemoCatalog::generate; the quote tests
 * then pass it to the local generate helper, which drains DemoQuotes batch by batch into one
 * Generated value. Tests compare whole runs or walk the rows, counting answers per quote to set
 * against its survey status. The results depend on the seed, so the count thresholds hold for the
 * default seed.
 */
#include "appserver/demo/DemoCatalog.h"
#include "appserver/demo/DemoQuotes.h"
#include "appserver/store/Utf8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace pqv::appserver {
namespace {

// Counts what utf8Length counts, not bytes, so accented names are not charged extra. An empty text
// fails, and so does one for which utf8Length gives no length.
bool fits(const std::string& text, std::size_t size) {
    const auto length = utf8Length(text);
    return length && *length > 0 && *length <= size;
}

// Recomputes both check digits with weighted sums modulo 11. For 111444777 the first sum is 162,
// the rest is 8 and the digit is 3; the second sum includes that 3, giving 204, rest 6 and digit
// 5, so 11144477735 passes. The size tests come first because they keep every index inside the
// code; other lengths fail.
bool validCheckDigits(const std::string& code) {
    const auto digit = [&](std::size_t count, const std::vector<int>& weights) {
        int sum = 0;
        for (std::size_t i = 0; i < count; ++i)
            sum += (code[i] - '0') * weights[i];
        const int rest = sum % 11;
        // Rests 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
        return rest < 2 ? 0 : 11 - rest;
    };
    if (code.size() == 11)
        return digit(9, { 10, 9, 8, 7, 6, 5, 4, 3, 2 }) == code[9] - '0' &&
               digit(10, { 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 }) == code[10] - '0';
    if (code.size() == 14)
        return digit(12, { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 }) == code[12] - '0' &&
               digit(13, { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 }) == code[13] - '0';
    return false;
}

struct Generated {
    std::vector<Quote> quotes;
    std::vector<RecordedAnswer> answers;
};

// Collects a complete run so that tests can look at it as a whole. The batch size affects how the
// rows arrive, not which rows they are, and QuotesDoNotDependOnTheBatchSize holds that rule.
Generated generate(const Catalog& catalog, std::int64_t count, std::uint64_t seed, std::size_t batch = 700) {
    Generated all;
    DemoQuotes quotes(catalog, count, seed);
    std::vector<Quote> q;
    std::vector<RecordedAnswer> a;
    // Everything in q and a is appended on each round, so this relies on nextBatch replacing their
    // contents; leftovers from the previous batch would be counted twice.
    while (quotes.nextBatch(batch, q, a)) {
        all.quotes.insert(all.quotes.end(), q.begin(), q.end());
        all.answers.insert(all.answers.end(), a.begin(), a.end());
    }
    return all;
}

TEST(DemoDataTest, SameSeedGivesTheSameCatalogAndAnotherSeedOtherClients) {
    const Catalog first = DemoCatalog::generate();
    const Catalog again = DemoCatalog::generate();
    EXPECT_EQ(first.branches, again.branches);
    EXPECT_EQ(first.clients, again.clients);
    EXPECT_EQ(first.serviceTypes, again.serviceTypes);
    EXPECT_EQ(first.eventTypes, again.eventTypes);
    EXPECT_EQ(first.allowedAnswers, again.allowedAnswers);
    // Just the clients are required to differ under another seed. Nothing is claimed about the
    // branches, types or answers, which may be the same for every seed.
    EXPECT_NE(DemoCatalog::generate(7).clients, first.clients);
}

TEST(DemoDataTest, CatalogCodesAndNamesFitTheirFieldsAndAreUnique) {
    const Catalog catalog = DemoCatalog::generate();
    EXPECT_EQ(catalog.branches.size(), 5u);
    EXPECT_GE(catalog.clients.size(), 200u);
    std::set<std::string> clientCodes;
    for (const auto& client : catalog.clients) {
        EXPECT_TRUE(fits(client.code, 21) && fits(client.tradeName, 50)) << client.code;
        EXPECT_TRUE(validCheckDigits(client.code)) << client.code;
        // insert reports false in second when the code is already in the set, so a duplicate fails
        // here and its code is printed.
        EXPECT_TRUE(clientCodes.insert(client.code).second) << client.code;
    }
    for (const auto& branch : catalog.branches)
        EXPECT_TRUE(branch.code.size() == 4 && fits(branch.name, 40)) << branch.code;
    for (const auto& type : catalog.serviceTypes)
        EXPECT_TRUE(fits(type.code, 3) && fits(type.name, 30)) << type.code;
    for (const auto& type : catalog.eventTypes)
        EXPECT_TRUE(type.code.size() == 2 && fits(type.name, 30)) << type.code;
}

TEST(DemoDataTest, IndicatorsHaveTreeCodesOfThePictureAndThreeToSixAnswers) {
    const Catalog catalog = DemoCatalog::generate();
    EXPECT_GE(catalog.indicators.size(), 8u);
    std::map<std::string, int> answers;
    for (const auto& answer : catalog.allowedAnswers) {
        EXPECT_TRUE(fits(answer.code, 5) && fits(answer.text, 50)) << answer.code;
        // Counts answers per indicator. An indicator without answers is absent from the map, and
        // the lookup below then creates it with 0, which fails the lower bound of 3.
        ++answers[answer.indicatorKey];
    }
    for (const auto& indicator : catalog.indicators) {
        EXPECT_THAT(indicator.treeCode, ::testing::MatchesRegex("[0-9][0-9]\\.[0-9][0-9]\\.[0-9][0-9]"));
        EXPECT_TRUE(fits(indicator.key, 10) && fits(indicator.text, 200)) << indicator.key;
        EXPECT_GE(answers[indicator.key], 3) << indicator.key;
        EXPECT_LE(answers[indicator.key], 6) << indicator.key;
    }
    const auto quality = std::find_if(catalog.allowedAnswers.begin(), catalog.allowedAnswers.end(),
                                      [](const AllowedAnswer& a) { return a.text == "Ótimo"; });
    EXPECT_NE(quality, catalog.allowedAnswers.end());
}

TEST(DemoDataTest, QuotesDoNotDependOnTheBatchSize) {
    const Catalog catalog = DemoCatalog::generate();
    // Batches of 7 cut the 3000 quotes at many places, while 5000 exceeds the total. Equal results
    // show that no random state or numbering restarts at a batch boundary.
    const auto small = generate(catalog, 3000, DemoCatalog::defaultSeed, 7);
    const auto large = generate(catalog, 3000, DemoCatalog::defaultSeed, 5000);
    EXPECT_EQ(small.quotes, large.quotes);
    EXPECT_EQ(small.answers, large.answers);
}

TEST(DemoDataTest, QuotesCoverTwoYearsEveryBranchAndEverySurveyStatusConsistently) {
    const Catalog catalog = DemoCatalog::generate();
    const auto data = generate(catalog, 4000, DemoCatalog::defaultSeed);
    ASSERT_EQ(data.quotes.size(), 4000u);

    std::map<SurveyStatus, int> statuses;
    std::set<std::string> branches, keys;
    // Keyed by branch and number together, because a quote number identifies a quote just within
    // its branch.
    std::map<std::string, std::size_t> answered;
    for (const auto& answer : data.answers)
        ++answered[answer.branchCode + "/" + answer.quoteNumber];
    for (const auto& quote : data.quotes) {
        ++statuses[quote.surveyStatus];
        branches.insert(quote.branchCode);
        EXPECT_TRUE(keys.insert(quote.branchCode + "/" + quote.number).second) << quote.number;
        EXPECT_EQ(quote.number.size(), 10u);
        EXPECT_EQ(quote.number.substr(0, 4), quote.eventDate.substr(0, 4));
        // Dates are eight-digit year, month and day texts, so comparing them as strings gives
        // calendar order.
        EXPECT_GE(quote.eventDate, "20240101");
        EXPECT_LE(quote.eventDate, "20251231");
        // A quote with no answers gets 0 from this lookup, which is what the NotStarted case
        // expects.
        const std::size_t count = answered[quote.branchCode + "/" + quote.number];
        // A survey's status and its answer count must agree: none when not started, at least one
        // when pending, one per indicator when closed or concluded. Pending has no upper bound
        // here because a fully answered survey may still be open.
        switch (quote.surveyStatus) {
        case SurveyStatus::NotStarted:
            EXPECT_EQ(count, 0u);
            break;
        case SurveyStatus::Pending:
            EXPECT_GE(count, 1u);
            break;
        case SurveyStatus::Closed:
        case SurveyStatus::Concluded:
            EXPECT_EQ(count, catalog.indicators.size());
            break;
        }
        // Events from 1 October 2025 on must have no survey activity yet.
        if (quote.eventDate > "20250930") {
            EXPECT_EQ(quote.surveyStatus, SurveyStatus::NotStarted) << quote.eventDate;
        }
    }
    EXPECT_EQ(branches.size(), catalog.branches.size());
    for (const auto status :
         { SurveyStatus::NotStarted, SurveyStatus::Pending, SurveyStatus::Closed, SurveyStatus::Concluded })
        EXPECT_GT(statuses[status], 100) << static_cast<int>(status);
    // Some pending surveys are complete (they may be closed), most are partly answered.
    int partly = 0;
    for (const auto& quote : data.quotes)
        if (quote.surveyStatus == SurveyStatus::Pending &&
            answered[quote.branchCode + "/" + quote.number] < catalog.indicators.size())
            ++partly;
    // Requires more than half of the pending surveys to be partly answered, but not all of them.
    // With 301 pending, partly must lie between 151 and 300.
    EXPECT_GT(partly, statuses[SurveyStatus::Pending] / 2);
    EXPECT_LT(partly, statuses[SurveyStatus::Pending]);
}

} // namespace
} // namespace pqv::appserver
