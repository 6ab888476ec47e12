#pragma once

#include <exception>

namespace pqv::data {

// The silent abort: thrown to end the current operation and every caller without any message.
// Before-events throw it to veto an operation; the application's dispatch discards it. Its text is for
// the rare handler that catches errors and shows what it caught.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada."; }
};

} // namespace pqv::data
