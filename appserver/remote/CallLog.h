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
    explicit CallLog(std::FILE* stream = stderr)
        : m_stream(stream) {}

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

private:
    void write(const std::string& line);

    std::FILE* m_stream;
    std::mutex m_mutex;
};

} // namespace pqv::appserver
