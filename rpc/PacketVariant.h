#pragma once

#include "rpc/Variant.h"

#include "toolkit/data/Packet.h"

namespace pqv::rpc {

// Data packets of the data-set library in and out of variants: a call carries a packet as its encoded
// bytes (Variant::Kind::Packet), and these turn one into the other.
struct PacketVariant {
    static Variant fromPacket(const data::Packet& packet) {
        return Variant(EncodedPacket { packet.encode() });
    }
    // Raises VariantTypeError when the variant holds no packet, and data::DataSetError when its bytes are
    // not a valid packet.
    static data::Packet toPacket(const Variant& value) {
        return data::Packet::decode(value.toPacket().bytes);
    }
};

} // namespace pqv::rpc
