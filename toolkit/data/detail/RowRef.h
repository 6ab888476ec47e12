#pragma once

#include <cstdint>

namespace pqv::data::detail {

// Where the values of one row lie in a byte arena: `size` bytes at `offset`, the row's values encoded
// one after the other as MessagePack. `tag` belongs to the owner: a packet keeps the row's
// UpdateStatus there, a data set the number of the row's change-log entry (0 = unchanged).
struct RowRef {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t tag = 0;
};

} // namespace pqv::data::detail
