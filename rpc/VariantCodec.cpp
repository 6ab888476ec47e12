/*
 * Writes a Variant as MessagePack bytes and leaves reading to detail::VariantReader. encode()
 * starts from an empty string and calls appendTo(), which sets a packer over a StringSink and
 * walks the value with pack(), recursing into arrays. Date-times and packets travel as extensions,
 * told apart by VariantCodec's type codes. Invalid UTF-8 and oversized values raise ProtocolError.
 */
#include "VariantCodec.h"

#include "ProtocolError.h"

#include "rpc/detail/Utf8.h"
#include "rpc/detail/VariantReader.h"

#include <msgpack.hpp>

#include <bit>
#include <cstring>
#include <limits>

namespace pqv::rpc {

namespace {

// msgpack's packer writes into any object with this member; this one appends to a string.
struct StringSink {
    // A reference, so the string must outlive the sink and the packer built on it.
    std::string& out;
    void write(const char* data, std::size_t size) { out.append(data, size); }
};

// MessagePack lengths are at most 32 bits wide; a plain cast would cut a larger size and put a
// wrong length before the data.
std::uint32_t checkedLength(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw ProtocolError("Valor grande demais para ser enviado (" + std::to_string(size) + " bytes).");
    }
    return static_cast<std::uint32_t>(size);
}

// msgpack-cxx's pack_double writes a double with a whole value as an integer (1.0 as 1, -0.0 as 0),
// which would turn a floating-point variant into an integer one; a double is written here as the
// float 64 it is.
void packFloat64(StringSink& sink, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    char bytes[9];
    bytes[0] = static_cast<char>(0xcb);
    for (int k = 0; k < 8; ++k) {
        // Most significant byte first, as MessagePack requires: 1.0 becomes 3f f0 and six zero
        // bytes after the marker.
        bytes[1 + k] = static_cast<char>((bits >> (56 - 8 * k)) & 0xFFu);
    }
    sink.write(bytes, sizeof bytes);
}

// Takes the sink beside the packer because packFloat64() bypasses the packer. Both append straight
// to the same string, so the bytes stay in order.
void pack(msgpack::packer<StringSink>& packer, StringSink& sink, const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Null:
        packer.pack_nil();
        return;
    case Variant::Kind::Boolean:
        if (value.toBool()) {
            packer.pack_true();
        } else {
            packer.pack_false();
        }
        return;
    case Variant::Kind::Integer:
        packer.pack_int64(value.toInteger());
        return;
    case Variant::Kind::Float:
        packFloat64(sink, value.toDouble());
        return;
    case Variant::Kind::Text: {
        const std::string& text = value.toText();
        // Checked before the header is written, so a refused text adds no bytes of its own.
        if (!detail::isValidUtf8(text)) {
            throw ProtocolError("Texto que não está em UTF-8 válido não pode ser enviado.");
        }
        packer.pack_str(checkedLength(text.size()));
        packer.pack_str_body(text.data(), checkedLength(text.size()));
        return;
    }
    case Variant::Kind::DateTime: {
        const auto bits = std::bit_cast<std::uint64_t>(value.toDateTime().days);
        char payload[8];
        for (int k = 0; k < 8; ++k) {
            payload[k] = static_cast<char>((bits >> (56 - 8 * k)) & 0xFFu);
        }
        packer.pack_ext(sizeof payload, VariantCodec::DateTimeExtension);
        packer.pack_ext_body(payload, sizeof payload);
        return;
    }
    case Variant::Kind::Array: {
        const VariantArray& elements = value.toArray();
        // The header holds the number of elements, not of bytes, and exactly that many values must
        // follow it.
        packer.pack_array(checkedLength(elements.size()));
        for (const Variant& element : elements) {
            pack(packer, sink, element);
        }
        return;
    }
    case Variant::Kind::Packet: {
        const std::string& bytes = value.toPacket().bytes;
        packer.pack_ext(checkedLength(bytes.size()), VariantCodec::PacketExtension);
        packer.pack_ext_body(bytes.data(), checkedLength(bytes.size()));
        return;
    }
    }
}

} // namespace

std::string VariantCodec::encode(const Variant& value) {
    std::string out;
    appendTo(out, value);
    return out;
}

// Keeps what out already holds and adds after it. If pack() throws, the bytes written until then
// stay in out; encode() drops them with its local string.
void VariantCodec::appendTo(std::string& out, const Variant& value) {
    StringSink sink { out };
    msgpack::packer<StringSink> packer(sink);
    pack(packer, sink, value);
}

Variant VariantCodec::decode(std::string_view bytes, const FrameLimits& limits) {
    return detail::VariantReader::read(bytes, limits);
}

} // namespace pqv::rpc
