/*
 * Writes log lines made of a UTC time stamp and texts whose control characters are escaped. The
 * public methods compose the whole line first and then pass it to one locked write. A line break
 * inside a text becomes two visible characters, so one call or note gives one line.
 */
#include "appserver/remote/CallLog.h"

#include <cstdio>
#include <ctime>

namespace pqv::appserver {

namespace {

std::string now() {
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    // Only the part below a second, which strftime does not print: 1234567 ms leaves 567, shown as
    // ".567Z".
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() % 1000;
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(milliseconds));
    return text;
}

} // namespace

// The limit counts the bytes written, escapes included, and is tested only where a character
// begins. With a limit of 64, a two-byte character begun after 63 bytes is kept whole and ends at
// 65; "..." follows only if another character comes.
std::string CallLog::field(std::string_view text, std::size_t maxBytes) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        // Cut only before a character, so that the line stays UTF-8.
        if ((c & 0xC0u) != 0x80u && out.size() >= maxBytes)
            return out + "...";
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            // Backslash, "x", two hex digits and the terminator: 0x1B becomes "\x1B".
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void CallLog::call(const std::string& method, std::chrono::microseconds duration, const std::string& outcome,
                   const std::string& operatorCode, const std::string& peer) {
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.3f", static_cast<double>(duration.count()) / 1000.0);
    write(now() + " " + field(method) + " " + milliseconds + " ms " + field(outcome) +
          " operador=" + field(operatorCode) + " origem=" + field(peer));
}

void CallLog::note(const std::string& text) {
    write(now() + " " + field(text, MaxNoteBytes));
}

void CallLog::write(const std::string& line) {
    // Joined before the lock is taken, so the mutex is held only for the stream.
    const std::string text = line + "\n";
    std::lock_guard lock(m_mutex);
    std::fwrite(text.data(), 1, text.size(), m_stream);
    std::fflush(m_stream);
}

} // namespace pqv::appserver
