#pragma once

#include <cstdint>

namespace pqv::data {

// The state of a data set. CalcFields is transient: it holds only while onCalcFields runs and is never
// broadcast to data sources.
enum class DataSetState : std::uint8_t {
    Inactive, // closed, no data
    Browse,   // open, reading and navigating
    Edit,     // the current row is being modified
    Insert,   // the current row is a new, unposted row
    CalcFields,
};

} // namespace pqv::data
