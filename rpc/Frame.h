#pragma once

#include "FrameLimits.h"
#include "Variant.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pqv::rpc {

// A frame on the wire: the length of the value as 4 big-endian bytes, then one MessagePack value
// (VariantCodec) of exactly that length. An empty value and a value over the limit are refused.
class Frame {
public:
    static constexpr std::size_t HeaderSize = 4;
    using Header = std::array<std::uint8_t, HeaderSize>;

    // The whole frame, length and value; raises ProtocolError when the value is over the limit.
    static std::string encode(const Variant& value, const FrameLimits& limits);
    // The length a header announces; raises ProtocolError when it is 0 or over the limit, so that nothing
    // is allocated for it.
    static std::size_t bodySize(const Header& header, const FrameLimits& limits);
    // The value of a frame whose header has been read; `body` is exactly the announced length.
    static Variant decodeBody(std::string_view body, const FrameLimits& limits);
};

} // namespace pqv::rpc
