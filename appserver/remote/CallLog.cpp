#include "appserver/remote/CallLog.h"

#include <ctime>

namespace pqv::appserver {

namespace {

std::string now() {
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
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

void CallLog::call(const std::string& method, std::chrono::microseconds duration, const std::string& outcome,
                   const std::string& operatorCode, const std::string& peer) {
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.3f", static_cast<double>(duration.count()) / 1000.0);
    write(now() + " " + method + " " + milliseconds + " ms " + outcome + " operador=" + operatorCode +
          " origem=" + peer);
}

void CallLog::note(const std::string& text) {
    write(now() + " " + text);
}

void CallLog::write(const std::string& line) {
    const std::string text = line + "\n";
    std::lock_guard lock(m_mutex);
    std::fwrite(text.data(), 1, text.size(), m_stream);
    std::fflush(m_stream);
}

} // namespace pqv::appserver
