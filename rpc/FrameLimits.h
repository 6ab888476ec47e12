#pragma once

#include <cstddef>

namespace pqv::rpc {

// What one frame may hold. A frame beyond any of these is refused before it is decoded any further, so that a
// peer cannot make the other side allocate or recurse without bound.
struct FrameLimits {
    // The MessagePack value of one frame, in bytes (the 4 length bytes not counted).
    std::size_t maxFrameBytes { 64u * 1024u * 1024u };
    // Arrays inside arrays: a call with an array argument is 3 deep.
    std::size_t maxDepth { 16 };
    // Elements of any one array. Data packets are carried as bytes and do not count here.
    std::size_t maxArrayElements { 65536 };
    // The memory a decoded value may take: this much for any frame, plus decodeBytesPerByte for each byte
    // of the frame. A byte on the wire can ask for a whole variant (a nil in an array), so without this a
    // frame could cost dozens of times its size.
    std::size_t decodeBaseBytes { 256u * 1024u };
    std::size_t decodeBytesPerByte { 4 };

    std::size_t decodeBudget(std::size_t frameBytes) const {
        return decodeBaseBytes + decodeBytesPerByte * frameBytes;
    }
};

} // namespace pqv::rpc
