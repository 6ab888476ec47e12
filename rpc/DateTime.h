#pragma once

namespace pqv::rpc {

// A date-time as the system keeps it: a day count where day 0 is 30 December 1899 and the time of day is the
// fraction. It travels as its own MessagePack extension type, so that it never turns into a plain number.
struct DateTime {
    double days { 0.0 };

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

} // namespace pqv::rpc
