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

namespace {

// The length of the UTF-8 sequence that starts at `at` and its code point, or 0 when the bytes there are
// not one (a stray continuation byte, a cut or overlong sequence, a surrogate, past U+10FFFF).
std::size_t decodeCharacter(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char first = byte(at);
    std::size_t length = 0;
    if (first < 0x80u) {
        codePoint = first;
        return 1;
    } else if (first >= 0xC2u && first <= 0xDFu) {
        length = 2;
        codePoint = first & 0x1Fu;
    } else if (first >= 0xE0u && first <= 0xEFu) {
        length = 3;
        codePoint = first & 0x0Fu;
    } else if (first >= 0xF0u && first <= 0xF4u) {
        length = 4;
        codePoint = first & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u)
            return 0;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
    }
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// A character that some reader of logs takes as the end of a line, a control, or a change of the text's
// direction: C0 and C1 controls (U+0085 among them), DEL, the line and paragraph separators, the
// direction marks, embeddings, overrides and isolates, and the byte-order mark.
bool escaped(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

enum class Style { Text, Json };

// The text as a field of a log line of that style, at most about maxBytes of it.
std::string escapedText(std::string_view text, std::size_t maxBytes, Style style) {
    const bool json = style == Style::Json;
    std::string out;
    char escape[12];
    for (std::size_t at = 0; at < text.size();) {
        if (out.size() >= maxBytes)
            return out + "...";
        char32_t c = 0;
        const std::size_t length = decodeCharacter(text, at, c);
        if (length == 0) {
            // Not UTF-8: the byte itself, escaped.
            std::snprintf(escape, sizeof escape, json ? "\\\\x%02X" : "\\x%02X",
                          static_cast<unsigned char>(text[at]));
            out += escape;
            ++at;
            continue;
        }
        if (c == '\\')
            out += "\\\\";
        else if (c == '"' && json)
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x80 && escaped(c) && !json) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            out += escape;
        } else if (escaped(c)) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else
            out.append(text, at, length);
        at += length;
    }
    return out;
}

} // namespace

std::string CallLog::field(std::string_view text, std::size_t maxBytes) {
    return escapedText(text, maxBytes, Style::Text);
}

std::string CallLog::jsonField(std::string_view text, std::size_t maxBytes) {
    return "\"" + escapedText(text, maxBytes, Style::Json) + "\"";
}

void CallLog::call(const std::string& method, std::chrono::microseconds duration, const std::string& outcome,
                   const std::string& operatorCode, const std::string& peer) {
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.3f", static_cast<double>(duration.count()) / 1000.0);
    if (m_format == Format::Json)
        write("{\"hora\":\"" + now() + "\",\"metodo\":" + jsonField(method) +
              ",\"duracao_ms\":" + milliseconds + ",\"resultado\":" + jsonField(outcome) +
              ",\"operador\":" + jsonField(operatorCode) + ",\"origem\":" + jsonField(peer) + "}");
    else
        write(now() + " " + field(method) + " " + milliseconds + " ms " + field(outcome) +
              " operador=" + field(operatorCode) + " origem=" + field(peer));
}

void CallLog::note(const std::string& text) {
    if (m_format == Format::Json)
        write("{\"hora\":\"" + now() + "\",\"mensagem\":" + jsonField(text, MaxNoteBytes) + "}");
    else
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
