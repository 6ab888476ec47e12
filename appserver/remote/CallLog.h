#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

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

private:
    void write(const std::string& line);

    std::FILE* m_stream;
    std::mutex m_mutex;
};

} // namespace pqv::appserver
