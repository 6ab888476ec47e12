#include "VariantCodec.h"

#include "ProtocolError.h"

#include <msgpack.hpp>

#include <bit>
#include <cstring>
#include <limits>

namespace pqv::rpc {

namespace {

// msgpack's packer writes into any object with this member; this one appends to a string.
struct StringSink {
    std::string& out;
    void write(const char* data, std::size_t size) { out.append(data, size); }
};

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return false;
        }
        if (size - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (overlong || surrogate || codePoint > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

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
        bytes[1 + k] = static_cast<char>((bits >> (56 - 8 * k)) & 0xFFu);
    }
    sink.write(bytes, sizeof bytes);
}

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
        if (!isValidUtf8(text)) {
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

Variant fromObject(const msgpack::object& object) {
    switch (object.type) {
    case msgpack::type::NIL:
        return Variant();
    case msgpack::type::BOOLEAN:
        return Variant(object.via.boolean);
    case msgpack::type::POSITIVE_INTEGER:
        if (object.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw ProtocolError("Número inteiro fora do intervalo aceito.");
        }
        return Variant(static_cast<std::int64_t>(object.via.u64));
    case msgpack::type::NEGATIVE_INTEGER:
        return Variant(object.via.i64);
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
        return Variant(object.via.f64);
    case msgpack::type::STR: {
        std::string_view text(object.via.str.ptr, object.via.str.size);
        if (!isValidUtf8(text)) {
            throw ProtocolError("Texto que não está em UTF-8 válido.");
        }
        return Variant(text);
    }
    case msgpack::type::ARRAY: {
        VariantArray elements;
        elements.reserve(object.via.array.size);
        for (std::uint32_t k = 0; k < object.via.array.size; ++k) {
            elements.push_back(fromObject(object.via.array.ptr[k]));
        }
        return Variant(std::move(elements));
    }
    case msgpack::type::EXT: {
        const auto* payload = reinterpret_cast<const std::uint8_t*>(object.via.ext.data());
        const std::uint32_t size = object.via.ext.size;
        if (object.via.ext.type() == VariantCodec::DateTimeExtension) {
            if (size != 8) {
                throw ProtocolError("Data-hora com " + std::to_string(size) + " bytes em vez de 8.");
            }
            std::uint64_t bits = 0;
            for (std::uint32_t k = 0; k < 8; ++k) {
                bits = (bits << 8) | payload[k];
            }
            return Variant(DateTime { std::bit_cast<double>(bits) });
        }
        if (object.via.ext.type() == VariantCodec::PacketExtension) {
            return Variant(EncodedPacket { std::string(object.via.ext.data(), size) });
        }
        throw ProtocolError("Tipo de extensão desconhecido: " + std::to_string(object.via.ext.type()) + ".");
    }
    case msgpack::type::MAP:
        throw ProtocolError("Mapas não fazem parte do protocolo.");
    case msgpack::type::BIN:
        throw ProtocolError("Dados binários avulsos não fazem parte do protocolo.");
    }
    throw ProtocolError("Tipo de valor desconhecido.");
}

// Texts and packets are copied out of the frame's bytes (fromObject) while those are still there, so
// msgpack-cxx need not copy them into its zone first: a large packet is copied once on its way in.
bool referToTheBytes(msgpack::type::object_type, std::size_t, void*) {
    return true;
}

} // namespace

std::string VariantCodec::encode(const Variant& value) {
    std::string out;
    appendTo(out, value);
    return out;
}

void VariantCodec::appendTo(std::string& out, const Variant& value) {
    StringSink sink { out };
    msgpack::packer<StringSink> packer(sink);
    pack(packer, sink, value);
}

Variant VariantCodec::decode(std::string_view bytes, const FrameLimits& limits) {
    // Maps are not part of the protocol: a limit of 0 refuses any non-empty one before its storage is made,
    // and the conversion refuses the empty one.
    const msgpack::unpack_limit unpackLimit(limits.maxArrayElements, 0, limits.maxFrameBytes, 0,
                                            limits.maxFrameBytes, limits.maxDepth);
    msgpack::object_handle handle;
    std::size_t offset = 0;
    try {
        handle = msgpack::unpack(bytes.data(), bytes.size(), offset, referToTheBytes, nullptr, unpackLimit);
    } catch (const msgpack::insufficient_bytes&) {
        throw ProtocolError("Mensagem incompleta: os dados terminam no meio de um valor.");
    } catch (const msgpack::depth_size_overflow&) {
        throw ProtocolError("Mensagem com listas aninhadas além do limite de " +
                            std::to_string(limits.maxDepth) + " níveis.");
    } catch (const msgpack::array_size_overflow&) {
        throw ProtocolError("Mensagem com uma lista de mais de " + std::to_string(limits.maxArrayElements) +
                            " elementos.");
    } catch (const msgpack::map_size_overflow&) {
        throw ProtocolError("Mapas não fazem parte do protocolo.");
    } catch (const msgpack::bin_size_overflow&) {
        throw ProtocolError("Dados binários avulsos não fazem parte do protocolo.");
    } catch (const msgpack::size_overflow&) {
        throw ProtocolError("Mensagem com um valor maior que o limite de " +
                            std::to_string(limits.maxFrameBytes) + " bytes.");
    } catch (const msgpack::unpack_error&) {
        throw ProtocolError("Mensagem malformada: os dados não formam um valor MessagePack.");
    }
    if (offset != bytes.size()) {
        throw ProtocolError("Mensagem malformada: há " + std::to_string(bytes.size() - offset) +
                            " bytes depois do valor.");
    }
    return fromObject(handle.get());
}

} // namespace pqv::rpc
