/*
 * Checks how refused sessions are condensed in the log: within an interval the first refusal of an
 * address gets a line at once, and the later ones are only counted until the interval ends.
 * Addresses past a limit share a single count. An interval ends through endInterval, through the
 * destructor or by its own time, and there is a test for each of the three.
 */
#include "appserver/remote/RefusalSummary.h"
#include "appserver/tests/support/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <thread>

namespace pqv::appserver {
namespace {

using ::testing::HasSubstr;
using Reason = rpc::SessionRefusal::Reason;

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// An interval that never ends by itself: the test ends it.
constexpr RefusalSummary::Limits untimed { std::chrono::hours(1), 3 };

TEST(RefusalSummaryTest, AFloodFromOneAddressGetsItsFirstRefusalAndOneCount) {
    testing::LogCapture capture;
    RefusalSummary summary(capture.log, untimed);
    summary.refused({ "10.0.0.7", "ANA", Reason::Refused });
    // The last round, i = 99999, is odd and the only one with Reason::Refused, so the closing line
    // must quote ANA and that reason and not the throttled ones before.
    for (int i = 0; i < 100000; ++i)
        summary.refused(
            { "10.0.0.7", i % 2 ? "ANA" : "BETO", i < 99999 ? Reason::Throttled : Reason::Refused });
    EXPECT_EQ(lineCount(capture.text()), 1u);
    EXPECT_THAT(capture.text(),
                HasSubstr("sessão recusada para o operador ANA de 10.0.0.7: operador ou segredo inválido"));
    summary.endInterval();
    const std::string text = capture.text();
    EXPECT_EQ(lineCount(text), 2u) << text;
    // 100001 refusals less the one already written leave 100000; 3600 s is the hour of the limits.
    EXPECT_THAT(text,
                HasSubstr("mais 100000 sessões recusadas de 10.0.0.7 em 3600 s (a última para o operador "
                          "ANA: operador ou segredo inválido)"));
    // A new interval: its first refusal gets its line again.
    summary.refused({ "10.0.0.7", "ANA", Reason::Throttled });
    EXPECT_THAT(capture.text(),
                HasSubstr("sessão recusada para o operador ANA de 10.0.0.7: tentativas demais"));
}

TEST(RefusalSummaryTest, ManyAddressesAreCountedTogetherBeyondTheLimit) {
    testing::LogCapture capture;
    {
        RefusalSummary summary(capture.log, untimed);
        for (int address = 0; address < 10; ++address)
            for (int i = 0; i < 5; ++i)
                summary.refused({ "10.0.0." + std::to_string(address), "X", Reason::Unchecked });
    } // The end of the summary writes the counts of its interval.
    const std::string text = capture.text();
    // The first three addresses: a line at once and one count each; the seven others: one line in all.
    EXPECT_EQ(lineCount(text), 7u) << text;
    // The third address, the last with lines of its own: 5 refusals less the one written at once.
    EXPECT_THAT(text, HasSubstr("mais 4 sessões recusadas de 10.0.0.2 em 3600 s"));
    EXPECT_THAT(text, HasSubstr("banco de dados inacessível"));
    // Seven addresses with 5 refusals each, none of them written before: 35.
    EXPECT_THAT(text,
                HasSubstr("mais 35 sessões recusadas em 3600 s de endereços além dos 3 já registrados"));
}

TEST(RefusalSummaryTest, TheIntervalEndsByItself) {
    testing::LogCapture capture;
    // 20 ms is written as 0.02 s. Nothing here calls endInterval, so the loop waits for the
    // summary's own timing.
    RefusalSummary summary(capture.log, { std::chrono::milliseconds(20), 100 });
    summary.refused({ "10.0.0.7", "ANA", Reason::Refused });
    summary.refused({ "10.0.0.7", "ANA", Reason::Refused });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (capture.text().find("mais 1 sessão recusada") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_THAT(capture.text(), HasSubstr("mais 1 sessão recusada de 10.0.0.7 em 0.02 s"));
}

} // namespace
} // namespace pqv::appserver
