/*
 * Calls GetLinkPesq through a connected client, so the answer is checked in the form a remote
 * caller receives it. The token is cut from the answered URL, looked up in the store by its hash,
 * and then searched for in the log. The refused and the misfitting call go over the same
 * connection before the log is read.
 */
#include "appserver/auth/LinkToken.h"
#include "appserver/tests/support/RemoteFixture.h"
#include "appserver/tests/support/ServiceTest.h"

#include <gmock/gmock.h>

namespace pqv::appserver::testing {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

class SurveyLinkRemoteTest : public RemoteFixture {};

TEST_P(SurveyLinkRemoteTest, GetLinkPesqAnswersTheLinkAndItsExpiryAndLogsNoToken) {
    auto client = connect("ANA");
    const auto result = client->call("GetLinkPesq", { "0001", "2024000002" }).toArray();
    // An answer is a triple: success flag, message, value. The value is itself a pair of URL and
    // expiry.
    ASSERT_EQ(result.size(), 3u);
    ASSERT_TRUE(result[0].toBool()) << result[1].toText();
    const auto& value = result[2].toArray();
    ASSERT_EQ(value.size(), 2u);
    const std::string url = value[0].toText();
    EXPECT_THAT(url, ContainsRegex("^https://pesquisa\\.example/pesquisa/[A-Za-z0-9_-]{43}$"));
    EXPECT_THAT(value[1].toText(), ContainsRegex("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    const std::string token = url.substr(url.rfind('/') + 1);
    const auto found = store().findSurveyLink(LinkToken::hash(token));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->link.operatorCode, "ANA");

    // A refusal arrives as an ordinary answer with a false flag, and its message tells why.
    const auto refused = client->call("GetLinkPesq", { "0001", "2024000003" }).toArray();
    EXPECT_FALSE(refused[0].toBool());
    EXPECT_THAT(refused[1].toText(), HasSubstr("está fechada"));
    const auto misfit = client->call("GetLinkPesq", { "0001" }).toArray();
    EXPECT_FALSE(misfit[0].toBool());
    EXPECT_EQ(misfit[1].toText(), "O método GetLinkPesq espera 2 argumentos e recebeu 1.");
    client.reset();

    const std::string log = logText();
    EXPECT_THAT(log,
                ContainsRegex("GetLinkPesq [0-9]+\\.[0-9]{3} ms ok operador=ANA origem=127\\.0\\.0\\.1:"));
    EXPECT_THAT(log, ContainsRegex("GetLinkPesq [0-9.]+ ms recusado operador=ANA"));
    // Neither the token nor its full hash may show up in the log.
    EXPECT_THAT(log, Not(HasSubstr(token)));
    EXPECT_THAT(log, Not(HasSubstr(LinkToken::hash(token))));
}

PQV_INSTANTIATE_FOR_EVERY_STORE(SurveyLinkRemoteTest);

} // namespace
} // namespace pqv::appserver::testing
