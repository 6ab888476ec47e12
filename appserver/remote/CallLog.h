#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace pqv::appserver {

// The server's log of calls on standard error, one line per call: time, method, duration, outcome, the
// session's operator and peer. It never receives argument values, so no observation, answer text or
// secret can reach it. Lines from several threads never mix.
class CallLog {
public:
    // Text: "TIME METHOD 1.500 ms OUTCOME operador=OP origem=PEER" and "TIME NOTE". Json: one JSON object a
    // line with the same fields, for log shippers: {"hora":...,"metodo":...,"duracao_ms":1.500,
    // "resultado":...,"operador":...,"origem":...} and {"hora":...,"mensagem":...}.
    enum class Format { Text, Json };

    explicit CallLog(std::FILE* stream = stderr, Format format = Format::Text)
        : m_stream(stream)
        , m_format(format) {}

    // Set before the server's threads start (the program reads its options after it made its log).
    void setFormat(Format format) { m_format = format; }

    void call(const std::string& method, std::chrono::microseconds duration, const std::string& outcome,
              const std::string& operatorCode, const std::string& peer);
    // A line about the server itself (start, stop, a connection closed for a fault).
    void note(const std::string& text);

    // What a log line holds of a text: control characters (and the backslash) escaped, "\n", "\x00", and
    // so every character a reader may take as a line break or a control ("\u2028", "\u0085") and every
    // byte that is not UTF-8 ("\xC2"), so that no text can make a line of its own, and about `maxBytes` bytes
    // of it, cut before a character and marked "...". Every field of a line goes through it; a note as a
    // whole too.
    static constexpr std::size_t MaxFieldBytes = 64;
    static constexpr std::size_t MaxNoteBytes = 400;
    static std::string field(std::string_view text, std::size_t maxBytes = MaxFieldBytes);
    // The same text, cut the same way, as a JSON string with its quotes: '"' and the backslash escaped,
    // and the characters that field() escapes as JSON escapes ("\n", "\u0000", "\u2028"); a byte that is
    // not UTF-8 shows as the four characters "\xC2", as in the text form, so the line stays valid UTF-8.
    static std::string jsonField(std::string_view text, std::size_t maxBytes = MaxFieldBytes);

private:
    void write(const std::string& line);

    std::FILE* m_stream;
    Format m_format;
    std::mutex m_mutex;
};

} // namespace pqv::appserver
