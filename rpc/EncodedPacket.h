#pragma once

#include <string>

namespace pqv::rpc {

// The encoded bytes of a data packet of the in-memory table library. A call carries them as they are, in
// their own MessagePack extension type; only the data-set library reads what is inside.
struct EncodedPacket {
    std::string bytes;

    friend bool operator==(const EncodedPacket&, const EncodedPacket&) = default;
};

} // namespace pqv::rpc
