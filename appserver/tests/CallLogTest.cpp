#include "appserver/remote/CallLog.h"
#include "appserver/tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace pqv::appserver {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::string_literals;

using testing::LogCapture;

TEST(CallLogTest, ControlCharactersInAFieldCannotMakeALineOfTheirOwn) {
    LogCapture capture;
    capture.log.call("GetOrca", std::chrono::microseconds(1500), "ok",
                     "ANA\n2025-09-30T14:02:11.512Z SetPesqSatisf 1.000 ms ok operador=SUPERVISOR"s,
                     "1.2.3.4:5");
    capture.log.call("Get\0Orca\r\t\x1b\\"s, std::chrono::microseconds(1), "ok", "ANA", "1.2.3.4:5");
    const std::string text = capture.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_THAT(text, HasSubstr("operador=ANA\\n2025-09-30T14:02:11.512Z SetPesqSatisf"));
    EXPECT_THAT(text, HasSubstr(" Get\\x00Orca\\r\\t\\x1B\\\\ 0.001 ms ok"));
    EXPECT_THAT(text, Not(HasSubstr("\0"s)));
}

TEST(CallLogTest, LongFieldsAreCutAtAFixedLength) {
    LogCapture capture;
    const std::string huge(10 * 1024 * 1024, 'A');
    capture.log.call(huge, std::chrono::microseconds(1), "desconhecido", huge, "1.2.3.4:5");
    capture.log.note("sessão recusada para o operador " + huge);
    const std::string text = capture.text();
    EXPECT_LT(text.size(), 1024u);
    EXPECT_THAT(text, HasSubstr(" " + std::string(CallLog::MaxFieldBytes, 'A') + "... 0.001 ms"));
    EXPECT_THAT(text, HasSubstr("operador=" + std::string(CallLog::MaxFieldBytes, 'A') + "... origem="));
}

TEST(CallLogTest, CutFallsBetweenCharacters) {
    const std::string field = CallLog::field(std::string(63, 'a') + "çç", 64);
    EXPECT_EQ(field, std::string(63, 'a') + "ç...");
}

} // namespace
} // namespace pqv::appserver
