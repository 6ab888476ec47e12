#pragma once

#include <chrono>
#include <string>

namespace pqv::rpc {

// What the server knows of a connection once its session has started: the object it asked for and the
// operator whose secret was accepted. Methods receive it with every call, to stamp and check saved rows.
struct Session {
    std::string objectName;
    std::string operatorCode;
    // The client's address and port, as "127.0.0.1:51234".
    std::string peer;
    // Of the call being run: the moment its client stops waiting for the answer (its arrival plus the
    // server's call deadline). A write that has not committed by then must be undone.
    std::chrono::steady_clock::time_point deadline { std::chrono::steady_clock::time_point::max() };
};

} // namespace pqv::rpc
