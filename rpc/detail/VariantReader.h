#pragma once

#include "rpc/FrameLimits.h"
#include "rpc/Variant.h"

#include <string_view>

namespace pqv::rpc::detail {

// Builds a variant straight from MessagePack bytes (msgpack-cxx's parser with a visitor, so nothing but the
// variant itself is allocated), within the frame's limits: depth, elements per array, and a memory budget
// that grows with the size of the bytes (FrameLimits::decodeBudget). Storage is counted before it is made,
// so a value that would take more than the budget is refused having taken at most the budget.
class VariantReader {
public:
    // Exactly one value filling all of `bytes`; raises ProtocolError saying what is wrong.
    static Variant read(std::string_view bytes, const FrameLimits& limits);
};

} // namespace pqv::rpc::detail
