/*
 * Decodes one MessagePack value into a Variant while the parser walks the bytes.
 * VariantReader::read() hands a Builder to msgpack-cxx, which calls a visit for each piece;
 * scalars go through place() into the innermost open array or the root, and start_array() and
 * end_array() open and close the levels in m_open. Visits that need storage call charge() first. A
 * visit that returns false ends the parse, and read() then turns the Builder's state into a
 * ProtocolError or takes the finished root.
 */
#include "rpc/detail/VariantReader.h"

#include "rpc/ProtocolError.h"
#include "rpc/VariantCodec.h"
#include "rpc/detail/Utf8.h"

#include <msgpack.hpp>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace pqv::rpc::detail {

namespace {

// What a text of this many bytes takes beyond its variant: nothing while it fits in the string itself.
std::size_t textStorage(std::size_t size) {
    return size < sizeof(std::string) ? 0 : size + 1;
}

// The visitor msgpack-cxx's parser calls for each piece of the value. A visit that returns false stops the
// parser; `refusal` then says why.
class Builder : public msgpack::null_visitor {
public:
    Builder(const FrameLimits& limits, std::size_t budget)
        : m_limits(limits)
        , m_budget(budget) {}

    std::optional<std::string> refusal;
    // Set by the parser's error hooks, or by read() when the parser throws; unlike refusal, they
    // carry no reason of their own.
    bool malformed { false };
    bool incomplete { false };

    // Moves the root out, so it is called once, after read() has ruled out every failure.
    Variant take() { return std::move(m_root); }

    // The methods of null_visitor are not virtual: the parser calls them by name on Builder, and a
    // misspelled one would silently leave the inherited version, which accepts the piece and does
    // nothing. For a top-level null, m_root is already a default Variant, so nothing needs
    // placing.
    bool visit_nil() {
        if (!m_open.empty()) {
            m_open.back().emplace_back();
        }
        return true;
    }
    bool visit_boolean(bool value) { return place(value); }
    bool visit_positive_integer(std::uint64_t value) {
        // 9223372036854775807 is the largest value accepted; one more would turn negative in the
        // cast below.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return refuse("Número inteiro fora do intervalo aceito.");
        }
        return place(static_cast<std::int64_t>(value));
    }
    bool visit_negative_integer(std::int64_t value) { return place(value); }
    bool visit_float32(float value) { return place(static_cast<double>(value)); }
    bool visit_float64(double value) { return place(value); }
    bool visit_str(const char* data, std::uint32_t size) {
        const std::string_view text(data, size);
        if (!isValidUtf8(text)) {
            return refuse("Texto que não está em UTF-8 válido.");
        }
        // The order matters: && keeps place() from running when the charge is refused.
        return charge(textStorage(size)) && place(text);
    }
    bool visit_bin(const char*, std::uint32_t) {
        return refuse("Dados binários avulsos não fazem parte do protocolo.");
    }
    bool visit_ext(const char* data, std::uint32_t size) {
        // The first byte is the extension's type, the rest its payload.
        const auto type = static_cast<std::int8_t>(data[0]);
        const auto* payload = reinterpret_cast<const std::uint8_t*>(data + 1);
        // The size counts the type byte too, so a date-time arrives with size 9 and has a payload
        // of 8.
        const std::uint32_t payloadSize = size - 1;
        if (type == VariantCodec::DateTimeExtension) {
            if (payloadSize != 8) {
                return refuse("Data-hora com " + std::to_string(payloadSize) + " bytes em vez de 8.");
            }
            std::uint64_t bits = 0;
            for (std::uint32_t k = 0; k < 8; ++k) {
                // Shifting in the most significant byte first gives the same bits on hosts of
                // either byte order.
                bits = (bits << 8) | payload[k];
            }
            return place(DateTime { std::bit_cast<double>(bits) });
        }
        if (type == VariantCodec::PacketExtension) {
            return charge(payloadSize) && place(EncodedPacket { std::string(data + 1, payloadSize) });
        }
        return refuse("Tipo de extensão desconhecido: " + std::to_string(type) + ".");
    }
    bool start_array(std::uint32_t count) {
        // m_open holds the arrays around this one. With maxDepth 2, a third nested array finds two
        // open, and 3 > 2 refuses it.
        if (m_open.size() + 1 > m_limits.maxDepth) {
            return refuse("Mensagem com listas aninhadas além do limite de " +
                          std::to_string(m_limits.maxDepth) + " níveis.");
        }
        if (count > m_limits.maxArrayElements) {
            return refuse("Mensagem com uma lista de mais de " + std::to_string(m_limits.maxArrayElements) +
                          " elementos.");
        }
        // The count is only the header's claim, since no element has been read yet. It is
        // therefore checked and charged in full before reserve() allocates for it.
        if (!charge(std::size_t { count } * sizeof(Variant) + sizeof(VariantArray))) {
            return false;
        }
        m_open.emplace_back();
        m_open.back().reserve(count);
        return true;
    }
    bool end_array() {
        // The array must leave m_open before it is placed, so that place() finds its parent at the
        // back, or no array at all when this one is the root.
        VariantArray done = std::move(m_open.back());
        m_open.pop_back();
        return place(std::move(done));
    }
    bool start_map(std::uint32_t) { return refuse("Mapas não fazem parte do protocolo."); }
    void parse_error(std::size_t, std::size_t) { malformed = true; }
    void insufficient_bytes(std::size_t, std::size_t) { incomplete = true; }

private:
    bool refuse(std::string reason) {
        refusal = std::move(reason);
        return false;
    }

    bool charge(std::size_t bytes) {
        // m_used never exceeds m_budget, so the subtraction cannot wrap, whereas m_used + bytes
        // could. With a budget of 1000 and 900 used, 100 more bytes pass and 101 are refused.
        if (bytes > m_budget - m_used) {
            return refuse("Mensagem que ocuparia mais memória que o limite de " + std::to_string(m_budget) +
                          " bytes para o seu tamanho.");
        }
        m_used += bytes;
        return true;
    }

    // An element's slot was counted with its array, and the root's with the budget's base.
    template <typename Value>
    bool place(Value&& value) {
        if (m_open.empty()) {
            m_root = Variant(std::forward<Value>(value));
        } else {
            m_open.back().emplace_back(std::forward<Value>(value));
        }
        return true;
    }

    // Held by reference, so the limits must outlive the Builder; read() keeps it only for the
    // length of its call.
    const FrameLimits& m_limits;
    const std::size_t m_budget;
    std::size_t m_used { 0 };
    // The arrays still being filled, outermost first; its size is the current depth.
    std::vector<VariantArray> m_open;
    Variant m_root;
};

} // namespace

Variant VariantReader::read(std::string_view bytes, const FrameLimits& limits) {
    Builder builder(limits, limits.decodeBudget(bytes.size()));
    std::size_t offset = 0;
    bool parsed = false;
    try {
        parsed = msgpack::parse(bytes.data(), bytes.size(), offset, builder);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is a std::exception too; without this handler, running out of memory
        // would be reported as a malformed message.
        throw;
    } catch (const std::exception&) {
        // The parser's own size checks; ours come first.
        builder.malformed = true;
    }
    // Tested first because a refusing visit also makes the parse fail, and the checks below would
    // replace its reason with a general one.
    if (builder.refusal) {
        throw ProtocolError(*builder.refusal);
    }
    if (builder.incomplete || (!parsed && !builder.malformed && offset >= bytes.size())) {
        throw ProtocolError("Mensagem incompleta: os dados terminam no meio de um valor.");
    }
    if (!parsed || builder.malformed) {
        throw ProtocolError("Mensagem malformada: os dados não formam um valor MessagePack.");
    }
    // The parser stops after one value, so the bytes C0 C0 parse as a null with offset 1 and are
    // refused for the byte left over.
    if (offset != bytes.size()) {
        throw ProtocolError("Mensagem malformada: há " + std::to_string(bytes.size() - offset) +
                            " bytes depois do valor.");
    }
    return builder.take();
}

} // namespace pqv::rpc::detail
