#include "appserver/remote/CallLog.h"
#include "appserver/tests/support/LogCapture.h"
#include "appserver/tests/support/RunProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    // The s suffix keeps the null inside the string; a plain literal would end at "Get".
    capture.log.call("Get\0Orca\r\t\x1b\\"s, std::chrono::microseconds(1), "ok", "ANA", "1.2.3.4:5");
    const std::string text = capture.text();
    // Two calls, two line ends; a raw line break let through from the operator field would make
    // three.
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
    // The limit of 64 bytes falls inside the first two-byte ç, which is kept whole, giving 65
    // bytes before the dots.
    const std::string field = CallLog::field(std::string(63, 'a') + "çç", 64);
    EXPECT_EQ(field, std::string(63, 'a') + "ç...");
}

// Each JSON line as Python's json module reads it: its keys in order, each string value as the hex of its
// UTF-8 bytes ("hora" as "?", its value changes), a number as Python shows it.
std::vector<std::string> decodedJsonLines(const std::string& lines) {
    char pattern[] = "/tmp/pqv-json-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    const std::string folder = pattern;
    std::ofstream(folder + "/log.jsonl") << lines;
    testing::runProgram({ "/usr/bin/python3", "-c",
                          "import json, sys\n"
                          "out = open(sys.argv[2], 'w')\n"
                          "for line in open(sys.argv[1], encoding='utf-8', newline='\\n'):\n"
                          "    o = json.loads(line)\n"
                          "    assert isinstance(o, dict)\n"
                          "    print(' '.join(k + '=' + ('?' if k == 'hora' else v.encode('utf-8').hex()"
                          " if isinstance(v, str) else repr(v)) for k, v in o.items()), file=out)\n",
                          folder + "/log.jsonl", folder + "/decoded.txt" });
    std::ifstream in(folder + "/decoded.txt");
    std::vector<std::string> decoded;
    for (std::string line; std::getline(in, line);)
        decoded.push_back(line);
    std::filesystem::remove_all(folder);
    return decoded;
}

std::string hexOf(const std::string& text) {
    std::string hex;
    char digits[3];
    for (const unsigned char c : text) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return hex;
}

// In JSON form a line is one JSON object that a JSON reader takes whole, with the fields of the text form:
// every character as it came, a byte that is not UTF-8 as the text "\\xC2", a long field cut the same way.
TEST(CallLogTest, JsonLinesReadBackAsTheSameFieldsWhateverTheyHold) {
    struct Case {
        std::string raw;
        std::string read;     // what a JSON reader finds in the field
        std::string noted {}; // and in a note, when it differs (a note is cut later)
    };
    const std::vector<Case> cases {
        { "plain", "plain" },
        { "aspas \"x\" e \\ barra", "aspas \"x\" e \\ barra" },
        { "linha\nnova\r\tfim", "linha\nnova\r\tfim" },
        { "nulo\0 e \x01 \x1F \x7F"s, "nulo\0 e \x01 \x1F \x7F"s },
        { "\u0085 \u2028 \u2029 \u202E \uFEFF", "\u0085 \u2028 \u2029 \u202E \uFEFF" },
        { "Ótimo ção € 日本", "Ótimo ção € 日本" },
        { "ruim \xC2 \xE2\x80", "ruim \\xC2 \\xE2\\x80" },
        { std::string(500, 'a'), std::string(CallLog::MaxFieldBytes, 'a') + "...",
          std::string(CallLog::MaxNoteBytes, 'a') + "..." },
    };
    LogCapture capture;
    capture.log.setFormat(CallLog::Format::Json);
    for (const auto& c : cases) {
        capture.log.call(c.raw, std::chrono::microseconds(1500), c.raw, c.raw, c.raw);
        capture.log.note(c.raw);
    }
    const std::string written = capture.text();
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), static_cast<long>(2 * cases.size()));
    const auto decoded = decodedJsonLines(written);
    ASSERT_EQ(decoded.size(), 2 * cases.size()) << written;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::string hex = hexOf(cases[k].read);
        EXPECT_EQ(decoded[2 * k], "hora=? metodo=" + hex + " duracao_ms=1.5 resultado=" + hex +
                                      " operador=" + hex + " origem=" + hex)
            << cases[k].raw;
        const std::string& noted = cases[k].noted.empty() ? cases[k].read : cases[k].noted;
        EXPECT_EQ(decoded[2 * k + 1], "hora=? mensagem=" + hexOf(noted)) << cases[k].raw;
    }
}

TEST(CallLogTest, TextFormIsTheDefault) {
    LogCapture capture;
    capture.log.note("início");
    EXPECT_THAT(capture.text(), ::testing::MatchesRegex("[0-9-]+T[0-9:.]+Z início\n"));
}

} // namespace
} // namespace pqv::appserver
