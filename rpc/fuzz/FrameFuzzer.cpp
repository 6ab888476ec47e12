// Reads the input as the stream of frames a peer could send, as the server and the client read them, with
// the limits they use. Every frame must either be refused with ProtocolError or decode into a value that
// encodes and decodes back to itself; a message must survive the same round trip; and every data packet the
// value carries must either be refused with DataSetError or decode into a packet that encodes and decodes
// back to itself. Each frame is read a second time with a small decoding budget, so that inputs of the
// fuzzer's sizes reach it: the heap the decoder holds at once must stay within that budget, refused or
// not. Anything else (another exception, a crash, a sanitizer report) is a finding.
#include "HeapWatch.h"

#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/ProtocolError.h"
#include "rpc/VariantCodec.h"
#include "toolkit/data/DataSetError.h"
#include "toolkit/data/Packet.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace pqv::rpc;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool sameValue(const Variant& left, const Variant& right) {
    // NaN is not equal to itself; compare the bytes instead.
    return VariantCodec::encode(left) == VariantCodec::encode(right);
}

void checkPacket(const EncodedPacket& encoded) {
    pqv::data::Packet packet;
    try {
        packet = pqv::data::Packet::decode(encoded.bytes);
    } catch (const pqv::data::DataSetError&) {
        return;
    }
    const std::string again = packet.encode();
    require(pqv::data::Packet::decode(again).encode() == again);
    require(packet.fieldCount() >= 0);
    for (std::size_t row = 0; row < packet.rowCount(); ++row)
        require(packet.rowValues(row).size() == static_cast<std::size_t>(packet.fieldCount()));
}

void checkPackets(const Variant& value) {
    if (value.kind() == Variant::Kind::Packet)
        checkPacket(value.toPacket());
    else if (value.kind() == Variant::Kind::Array)
        for (const Variant& element : value.toArray())
            checkPackets(element);
}

// One frame's value, as a receiver reads it.
void checkValue(std::string_view body, const FrameLimits& limits) {
    Variant value;
    try {
        value = Frame::decodeBody(body, limits);
    } catch (const ProtocolError&) {
        return;
    }
    require(sameValue(VariantCodec::decode(VariantCodec::encode(value), limits), value));
    checkPackets(value);
    try {
        const Message message = Message::fromVariant(value);
        require(sameValue(message.toVariant(), Message::fromVariant(message.toVariant()).toVariant()));
    } catch (const ProtocolError&) {
    }
}

// What the decoder may hold beyond its budget: the parser's own few bytes per level and a refusal's text.
constexpr std::size_t decoderOverhead = 4096;

// The frame read with a budget that inputs of a few kilobytes can exhaust.
void checkBudget(std::string_view body, const FrameLimits& limits) {
    FrameLimits tight = limits;
    tight.decodeBaseBytes = 1024;
    std::size_t peak = 0;
    {
        HeapWatch watch;
        try {
            Frame::decodeBody(body, tight);
        } catch (const ProtocolError&) {
        }
        peak = watch.peak();
    }
    if (peak > tight.decodeBudget(body.size()) + decoderOverhead) {
        std::fprintf(stderr, "decoding %zu bytes held %zu bytes of heap, over its budget of %zu\n",
                     body.size(), peak, tight.decodeBudget(body.size()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FrameLimits limits;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (input.size() >= Frame::HeaderSize) {
        Frame::Header header {};
        for (std::size_t k = 0; k < Frame::HeaderSize; ++k)
            header[k] = static_cast<std::uint8_t>(input[k]);
        input.remove_prefix(Frame::HeaderSize);
        std::size_t bodySize = 0;
        try {
            bodySize = Frame::bodySize(header, limits);
        } catch (const ProtocolError&) {
            return 0;
        }
        // A peer that announces more than it sends is cut off by the deadline; what arrived is not read.
        if (bodySize > input.size())
            return 0;
        checkValue(input.substr(0, bodySize), limits);
        checkBudget(input.substr(0, bodySize), limits);
        input.remove_prefix(bodySize);
    }
    return 0;
}
