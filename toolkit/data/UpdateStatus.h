#pragma once

#include <cstdint>

namespace pqv::data {

// The change kind of a row: of the current row of a data set (DataSet::updateStatus()) and of every
// row of a data packet. The numbers are the codes used in data packets.
//
// In a packet a modification is two rows: the original values tagged Unmodified immediately followed
// by the new values tagged Modified. In a delta only the fields that changed carry a value in the
// Modified row; the others are unassigned (Value::unassigned()).
enum class UpdateStatus : std::uint8_t {
    Unmodified = 0,
    Modified = 1,
    Inserted = 2,
    Deleted = 3,
};

} // namespace pqv::data
