/*
 * Puts a four-byte length before an encoded value and takes it off again, leaving the value itself
 * to VariantCodec; a reader calls bodySize first, then decodeBody on that many bytes.
 */
#include "Frame.h"

#include "ProtocolError.h"
#include "VariantCodec.h"

namespace pqv::rpc {

namespace {

std::string oversizeMessage(std::size_t size, const FrameLimits& limits) {
    return "Mensagem de " + std::to_string(size) + " bytes excede o limite de " +
           std::to_string(limits.maxFrameBytes) + " bytes.";
}

} // namespace

std::string Frame::encode(const Variant& value, const FrameLimits& limits) {
    // Room for the header comes first, so the value is encoded right behind it and the length
    // filled in once known.
    std::string frame(HeaderSize, '\0');
    VariantCodec::appendTo(frame, value);
    const std::size_t size = frame.size() - HeaderSize;
    // The second test matters when the configured limit exceeds what four bytes can express.
    if (size > limits.maxFrameBytes || size > 0xFFFFFFFFu) {
        throw ProtocolError(oversizeMessage(size, limits));
    }
    // A size of 300 (0x12C) becomes 00 00 01 2C.
    for (std::size_t k = 0; k < HeaderSize; ++k) {
        frame[k] = static_cast<char>((size >> (8 * (HeaderSize - 1 - k))) & 0xFFu);
    }
    return frame;
}

std::size_t Frame::bodySize(const Header& header, const FrameLimits& limits) {
    std::size_t size = 0;
    for (std::uint8_t byte : header) {
        size = (size << 8) | byte;
    }
    if (size == 0) {
        throw ProtocolError("Mensagem vazia: o quadro anuncia 0 bytes.");
    }
    if (size > limits.maxFrameBytes) {
        throw ProtocolError(oversizeMessage(size, limits));
    }
    return size;
}

Variant Frame::decodeBody(std::string_view body, const FrameLimits& limits) {
    if (body.size() > limits.maxFrameBytes) {
        throw ProtocolError(oversizeMessage(body.size(), limits));
    }
    return VariantCodec::decode(body, limits);
}

} // namespace pqv::rpc
