// Reads the input as the stream of frames a peer could send, as the server and the client read them: every
// frame must either be refused with ProtocolError or decode into a value that encodes and decodes back to
// itself, and, if it is a message, into a message that survives the same round trip.
#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/ProtocolError.h"
#include "rpc/VariantCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace pqv::rpc;

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool sameValue(const Variant& left, const Variant& right) {
    // NaN is not equal to itself; compare the bytes instead.
    return VariantCodec::encode(left) == VariantCodec::encode(right);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FrameLimits limits;
    limits.maxFrameBytes = 1 << 20;
    limits.maxDepth = 8;
    limits.maxArrayElements = 1024;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (input.size() >= Frame::HeaderSize) {
        Frame::Header header {};
        for (std::size_t k = 0; k < Frame::HeaderSize; ++k) {
            header[k] = static_cast<std::uint8_t>(input[k]);
        }
        input.remove_prefix(Frame::HeaderSize);
        std::size_t bodySize = 0;
        try {
            bodySize = Frame::bodySize(header, limits);
        } catch (const ProtocolError&) {
            return 0;
        }
        if (bodySize > input.size()) {
            return 0;
        }
        const std::string_view body = input.substr(0, bodySize);
        input.remove_prefix(bodySize);
        Variant value;
        try {
            value = Frame::decodeBody(body, limits);
        } catch (const ProtocolError&) {
            return 0;
        }
        require(sameValue(VariantCodec::decode(VariantCodec::encode(value), limits), value));
        try {
            const Message message = Message::fromVariant(value);
            require(sameValue(message.toVariant(), Message::fromVariant(message.toVariant()).toVariant()));
        } catch (const ProtocolError&) {
            return 0;
        }
    }
    return 0;
}
