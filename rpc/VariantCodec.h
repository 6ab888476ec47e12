#pragma once

#include "FrameLimits.h"
#include "Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pqv::rpc {

// The MessagePack form of a variant. Null, Boolean, integer, floating point (always 64-bit), text and array
// are MessagePack's own; a date-time is extension type 1 carrying its day count as a big-endian IEEE 754
// double; a data packet is extension type 2 carrying the packet's bytes. Nothing else decodes: maps, binary
// strings, other extension types, unsigned integers above the signed 64-bit range and text that is not
// UTF-8 are refused with ProtocolError, as is any value beyond the limits.
class VariantCodec {
public:
    static constexpr std::int8_t DateTimeExtension = 1;
    static constexpr std::int8_t PacketExtension = 2;

    static std::string encode(const Variant& value);
    // Appends the encoded value to `out`; frames use it to write the value after its length.
    static void appendTo(std::string& out, const Variant& value);
    // Exactly one value filling all of `bytes`.
    static Variant decode(std::string_view bytes, const FrameLimits& limits);
};

} // namespace pqv::rpc
