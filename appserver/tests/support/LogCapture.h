/*
 * Gives a CallLog a temporary file to write to and returns everything written so far as one
 * string.
 */
#pragma once

#include "appserver/remote/CallLog.h"

#include <cstdio>
#include <string>

namespace pqv::appserver::testing {

// A server's log written to a temporary file, and what it wrote.
class LogCapture {
public:
    LogCapture() = default;
    ~LogCapture() { std::fclose(m_file); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() {
        std::fflush(m_file);
        std::rewind(m_file);
        std::string out;
        char buffer[4096];
        while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, m_file))
            out.append(buffer, read);
        return out;
    }

private:
    // Must stay declared before log: members are initialised in declaration order, and log is
    // built from this handle.
    std::FILE* m_file { std::tmpfile() };

public:
    CallLog log { m_file };
};

} // namespace pqv::appserver::testing
