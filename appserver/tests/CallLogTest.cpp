#include "appserver/remote/CallLog.h"
#include "appserver/tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

// Characters that readers of logs take as a line break, a control or a change of direction, and bytes that
// are not UTF-8: each is escaped in every field of a call line and in a note, so that none reaches the log
// as it came.
TEST(CallLogTest, UnicodeLineBreaksControlsAndBadBytesAreEscapedInEveryField) {
    struct Case {
        std::string raw;
        std::string shown;
    };
    const std::vector<Case> cases {
        { "\u0085", "\\u0085" },
        { "\u2028", "\\u2028" },
        { "\u2029", "\\u2029" },
        { "\u0080", "\\u0080" },
        { "\u009F", "\\u009F" },
        { "\x0B", "\\x0B" },
        { "\x0C", "\\x0C" },
        { "\x7F", "\\x7F" },
        { "\u202E", "\\u202E" },
        { "\u2066", "\\u2066" },
        { "\u200F", "\\u200F" },
        { "\uFEFF", "\\uFEFF" },
        { "\x85", "\\x85" },
        { "\xC2", "\\xC2" },
        { "\xE2\x80", "\\xE2\\x80" },
        { "\xC0\x8A", "\\xC0\\x8A" },
        { "\xED\xA0\x80", "\\xED\\xA0\\x80" },
    };
    for (const auto& c : cases) {
        LogCapture capture;
        const std::string text = "A" + c.raw + "B";
        capture.log.call(text, std::chrono::microseconds(1), text, text, text);
        capture.log.note("nota " + text);
        const std::string written = capture.text();
        EXPECT_THAT(written, Not(HasSubstr(c.raw))) << c.shown;
        const std::string shown = "A" + c.shown + "B";
        EXPECT_THAT(written, HasSubstr(" " + shown + " 0.001 ms " + shown + " operador=" + shown +
                                       " origem=" + shown + "\n"))
            << written;
        EXPECT_THAT(written, HasSubstr(" nota " + shown + "\n")) << written;
    }
    // Letters beyond ASCII stay as they are.
    EXPECT_EQ(CallLog::field("Ótimo € “x” 日本"), "Ótimo € “x” 日本");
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
