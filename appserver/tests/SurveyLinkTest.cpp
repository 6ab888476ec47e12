/*
 * Issues survey links through SurveyLinkService and opens their tokens again, against each kind of
 * store the suite is instantiated for. Time comes from the fixture's m_now, so expiry is tested by
 * assigning a new text to it. Most tests follow one path: issue() asks for a link, tokenOf() cuts
 * the token from its URL, and open() either finds the quote or gives nothing. The LinkTokenTest
 * cases need no store and check the token functions and the date arithmetic alone.
 */
#include "appserver/auth/LinkToken.h"
#include "appserver/service/SurveyLinkService.h"
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

#include <set>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Links issued over the fixture, with a clock the test moves.
class SurveyLinkTest : public ServiceTest {
protected:
    // The clock lambda holds the fixture's pointer and reads m_now at each call, so a service made
    // earlier sees a later change of the time. The service must not outlive the fixture.
    SurveyLinkService links(SurveyLinkSettings settings = { "https://pesquisa.example", 30 }) {
        return SurveyLinkService(store(), std::move(settings), [this] { return m_now; });
    }

    static std::string tokenOf(const IssuedLink& link) {
        const auto at = link.url.rfind('/');
        return link.url.substr(at + 1);
    }

    // EXPECT is used because a fatal ASSERT can only stand in a function that returns void. After
    // a failed call the test therefore goes on with whatever value the result holds.
    IssuedLink issue(const SurveyLinkService& service, const std::string& number,
                     const std::string& branch = "0001") {
        const auto result = service.GetLinkPesq("ANA", branch, number);
        EXPECT_TRUE(result.success()) << result.message;
        return result.value;
    }

    std::string m_now { "2025-02-03 04:05:06" };
};

TEST_P(SurveyLinkTest, IssuedLinkOpensItsQuoteAndKeepsOnlyTheTokensHash) {
    const auto service = links();
    const IssuedLink link = issue(service, "2024000002");
    EXPECT_THAT(link.url, StartsWith("https://pesquisa.example/pesquisa/"));
    const std::string token = tokenOf(link);
    EXPECT_TRUE(LinkToken::wellFormed(token)) << token;
    // Thirty days from 3 February 2025: 25 days reach 28 February, the other 5 reach 5 March. The
    // time of day is kept.
    EXPECT_EQ(link.expiresAt, "2025-03-05 04:05:06");

    const auto target = service.open(token);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->link.branchCode, "0001");
    EXPECT_EQ(target->link.quoteNumber, "2024000002");
    EXPECT_EQ(target->link.operatorCode, "ANA");
    EXPECT_EQ(target->link.createdAt, "2025-02-03 04:05:06");
    EXPECT_EQ(target->link.expiresAt, "2025-03-05 04:05:06");
    EXPECT_EQ(target->sequence, "01");
    EXPECT_EQ(target->status, SurveyStatus::Pending);
    EXPECT_FALSE(target->branchName.empty());
    EXPECT_FALSE(target->eventTypeName.empty());
    EXPECT_EQ(target->eventDate, "20240615");
    // What is stored is the hash, never the token.
    EXPECT_EQ(target->link.tokenHash, LinkToken::hash(token));
    EXPECT_THAT(target->link.tokenHash, ::testing::Not(HasSubstr(token)));
    // The store looks links up by hash, so the plain token finds nothing there.
    EXPECT_EQ(store().findSurveyLink(token), std::nullopt);
}

TEST_P(SurveyLinkTest, NewerLinkRevokesTheOlderOneOfTheSameQuoteOnly) {
    const auto service = links();
    const std::string first = tokenOf(issue(service, "2024000002"));
    const std::string other = tokenOf(issue(service, "2024000001"));
    // The second link for 2024000002 revokes the first. The link of 2024000001, issued in between,
    // has to survive, which shows that revoking goes by quote and not by operator.
    const std::string second = tokenOf(issue(service, "2024000002"));
    EXPECT_NE(first, second);
    EXPECT_FALSE(service.open(first).has_value());
    ASSERT_TRUE(service.open(second).has_value());
    EXPECT_EQ(service.open(second)->link.quoteNumber, "2024000002");
    ASSERT_TRUE(service.open(other).has_value());
    EXPECT_EQ(service.open(other)->link.quoteNumber, "2024000001");
}

TEST_P(SurveyLinkTest, LinkWorksUntilItsExpiryAndNotFromThen) {
    const auto service = links({ "https://pesquisa.example", 2 });
    const std::string token = tokenOf(issue(service, "2024000002"));
    // Issued at 04:05:06 on 3 February for 2 days, the link still opens one second before 04:05:06
    // on 5 February. At that very second it is already expired.
    m_now = "2025-02-05 04:05:05";
    EXPECT_TRUE(service.open(token).has_value());
    m_now = "2025-02-05 04:05:06";
    EXPECT_FALSE(service.open(token).has_value());
    m_now = "2026-01-01 00:00:00";
    EXPECT_FALSE(service.open(token).has_value());
}

TEST_P(SurveyLinkTest, UnknownOrMalformedTokensOpenNothing) {
    const auto service = links();
    const std::string token = tokenOf(issue(service, "2024000002"));
    std::string changed = token;
    // Swapping one character for another letter keeps length and alphabet intact, so this token is
    // well formed and fails only because it was never issued. The choice between A and B makes
    // sure that it differs from the original.
    changed[5] = changed[5] == 'A' ? 'B' : 'A';
    // The other texts break the form: one character short, one too many, none at all, a trailing
    // slash, and the right length in characters no token uses. The last is the stored hash, which
    // must not work in place of the token.
    for (const std::string& text : { changed, token.substr(1), token + "A", std::string(), token + "/",
                                     std::string(43, '.'), LinkToken::hash(token) })
        EXPECT_FALSE(service.open(text).has_value()) << text;
}

TEST_P(SurveyLinkTest, LinksOfUnknownQuotesClosedSurveysOrBadCodesAreRefused) {
    const auto service = links();
    struct Case {
        const char* branch;
        const char* number;
        std::string message;
    };
    // The second case pairs a quote number that exists in branch 0001 with branch 0002: a quote is
    // found by both codes together.
    const std::vector<Case> cases {
        { "0001", "2099000001", "O orçamento 2099000001 da filial 0001 não foi encontrado." },
        { "0002", "2024000002", "O orçamento 2024000002 da filial 0002 não foi encontrado." },
        { "0001", "2024000003",
          "A pesquisa do orçamento 2024000003 da filial 0001 está fechada e não recebe respostas do "
          "cliente." },
        { "0001", "2024000004",
          "A pesquisa do orçamento 2024000004 da filial 0001 está fechada e não recebe respostas do "
          "cliente." },
        { "0001'", "2024000002", "" },
    };
    for (const auto& c : cases) {
        const auto result = service.GetLinkPesq("ANA", c.branch, c.number);
        EXPECT_FALSE(result.success()) << c.number;
        EXPECT_EQ(result.outcome, MethodResult<IssuedLink>::Outcome::Refused);
        // A case without a message checks only that the call is refused and that no URL comes
        // back.
        if (!c.message.empty()) {
            EXPECT_EQ(result.message, c.message);
        }
        EXPECT_TRUE(result.value.url.empty());
    }
}

TEST_P(SurveyLinkTest, ServerWithoutAPageAddressIssuesNoLink) {
    const auto service = links({ "", 30 });
    const auto result = service.GetLinkPesq("ANA", "0001", "2024000002");
    EXPECT_FALSE(result.success());
    // The refusal has to name the command-line option that gives links their page address.
    EXPECT_THAT(result.message, HasSubstr("--web-listen"));
}

TEST_P(SurveyLinkTest, TokensAreDistinctAndOfTheFullLength) {
    const auto service = links();
    std::set<std::string> tokens;
    // All 50 links are for the same quote, and the set drops duplicates, so a single repeated
    // token would leave fewer than 50 entries.
    for (int k = 0; k < 50; ++k)
        tokens.insert(tokenOf(issue(service, "2024000001")));
    EXPECT_EQ(tokens.size(), 50u);
    for (const auto& token : tokens)
        EXPECT_EQ(token.size(), LinkToken::textLength);
}

PQV_INSTANTIATE_FOR_EVERY_STORE(SurveyLinkTest);

TEST(LinkTokenTest, HashIsStableAndPrefixIsShort) {
    const std::string token = LinkToken::generate();
    EXPECT_EQ(LinkToken::hash(token), LinkToken::hash(token));
    EXPECT_EQ(LinkToken::hash(token).size(), 64u);
    EXPECT_EQ(LinkToken::logPrefix(LinkToken::hash(token)).size(), 8u);
    EXPECT_NE(LinkToken::hash(token), LinkToken::hash(LinkToken::generate()));
    EXPECT_TRUE(LinkToken::equal("abc", "abc"));
    EXPECT_FALSE(LinkToken::equal("abc", "abd"));
    // A text that merely begins with the other one is not equal to it.
    EXPECT_FALSE(LinkToken::equal("abc", "abcd"));
}

TEST(LinkTokenTest, DaysAfterCrossesMonthsAndYears) {
    // 16 days lead from 15 to 31 December and the remaining 14 to 14 January of the next year. The
    // case below passes through the leap day of 2024.
    EXPECT_EQ(SurveyLinkService::daysAfter("2024-12-15 23:59:59", 30), "2025-01-14 23:59:59");
    EXPECT_EQ(SurveyLinkService::daysAfter("2024-02-28 10:00:00", 1), "2024-02-29 10:00:00");
}

} // namespace
} // namespace pqv::appserver::testing
