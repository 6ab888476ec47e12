/*
 * Turns a fuzzer's bytes into a method call, and writes bytes that read back as a chosen call.
 * readCall picks the method and the arity, then has readValue take one tagged value after another
 * from a shared Reader while it adds up the payload. CallWriter mirrors that format by hand, so a
 * change to a tag, a length or the byte order in readValue has to be made in both.
 */
#include "MethodArgumentsInput.h"

#include "appserver/remote/MethodArguments.h"

#include "rpc/DateTime.h"
#include "rpc/EncodedPacket.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pqv::appserver::fuzz {

namespace {

// The longest value one argument is made: a quarter of the frame limit, so that every call can be sent.
constexpr std::size_t longestValue = 16u * 1024u * 1024u;

// Reads forward through the input and never fails at its end: missing single bytes read as 0 and
// byte strings come out shorter.
class Reader {
public:
    explicit Reader(std::string_view input)
        : m_input(input) {}

    bool empty() const { return m_at >= m_input.size(); }
    unsigned byte() { return empty() ? 0u : static_cast<unsigned char>(m_input[m_at++]); }
    // Big-endian, so the bytes 01 02 give 258; if the input ends after 01, a zero is shifted in
    // and the result is 256.
    std::size_t count(int bytes) {
        std::size_t value = 0;
        for (int k = 0; k < bytes; ++k)
            value = (value << 8) | byte();
        return value;
    }
    std::string bytes(std::size_t length) {
        // Clamping to what is left keeps m_at within the input, and substr would throw for a start
        // past its end.
        const std::size_t taken = std::min(length, m_input.size() - std::min(m_at, m_input.size()));
        std::string value(m_input.substr(std::min(m_at, m_input.size()), taken));
        m_at += taken;
        return value;
    }
    std::uint64_t word() { return count(8); }
    double number() {
        const std::uint64_t bits = word();
        double value = 0;
        // The bits are copied unchanged, so NaN, infinities and denormals reach the methods too.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    std::string_view m_input;
    std::size_t m_at { 0 };
};

// A byte as a character of UTF-8 (the client sends no other text): itself below 0x80, else the Latin-1
// letter of that code.
std::string character(unsigned byte) {
    if (byte < 0x80u)
        return std::string(1, static_cast<char>(byte));
    // 0xE9 becomes C3 A9: its top two bits go into the first byte and its low six into the second.
    return { static_cast<char>(0xC0u | (byte >> 6)), static_cast<char>(0x80u | (byte & 0x3Fu)) };
}

rpc::Variant readValue(Reader& reader, std::size_t& payload) {
    // The remainder gives every tag byte a meaning: 15 reads as a date-time, just like 5.
    switch (reader.byte() % 10) {
    case 0: {
        std::string text;
        for (const char c : reader.bytes(reader.byte()))
            text += character(static_cast<unsigned char>(c));
        // Counted after the conversion, since 255 input bytes from 0x80 up become 510 bytes of
        // text.
        payload += text.size();
        return text;
    }
    case 1: {
        const std::string c = character(reader.byte());
        // Three bytes count to 16777215, one below longestValue, so the cap only bites for a
        // two-byte character, which stops at 8388608 repeats.
        const std::size_t n = std::min(reader.count(3), longestValue / c.size());
        std::string text;
        text.reserve(n * c.size());
        for (std::size_t k = 0; k < n; ++k)
            text += c;
        payload += text.size();
        return text;
    }
    case 2:
        return nullptr;
    case 3:
        return static_cast<std::int64_t>(reader.word());
    case 4:
        return reader.number();
    case 5:
        return rpc::DateTime { reader.number() };
    case 6: {
        std::string bytes = reader.bytes(reader.count(2));
        payload += bytes.size();
        return rpc::EncodedPacket { std::move(bytes) };
    }
    case 7: {
        const char c = static_cast<char>(reader.byte());
        const std::size_t n = std::min(reader.count(3), longestValue);
        payload += n;
        return rpc::EncodedPacket { std::string(n, c) };
    }
    case 8:
        return (reader.byte() & 1u) != 0;
    default:
        return rpc::VariantArray(reader.byte() % 8);
    }
}

} // namespace

FuzzedCall readCall(std::string_view input) {
    Reader reader(input);
    const auto& shapes = methodShapes();
    // Any first byte selects a method, but the number chosen for it shifts when the table changes
    // length.
    const MethodShape& shape = shapes[reader.byte() % shapes.size()];
    std::size_t arity = shape.arguments.size();
    switch (reader.byte()) {
    case 1:
        arity = arity > 0 ? arity - 1 : 0;
        break;
    case 2:
        ++arity;
        break;
    default:
        break;
    }
    FuzzedCall call { std::string(shape.name), {}, 0 };
    // Once the input is used up, the remaining arguments are empty texts and add nothing to the
    // payload.
    for (std::size_t k = 0; k < arity; ++k)
        call.arguments.push_back(reader.empty() ? rpc::Variant("") : readValue(reader, call.payloadBytes));
    // Four arguments of the longest kind would pass the frame limit: the call is kept to its first ones.
    while (call.payloadBytes > 3 * longestValue && !call.arguments.empty()) {
        // Its size has to come off before pop_back, which ends the reference. Four texts of
        // 16777215 bytes total 67108860, above the 50331648 allowed; dropping one leaves 50331645
        // and the loop stops. Other kinds never added to the payload, so they are dropped without
        // a subtraction.
        const auto& last = call.arguments.back();
        if (last.kind() == rpc::Variant::Kind::Text)
            call.payloadBytes -= last.toText().size();
        else if (last.kind() == rpc::Variant::Kind::Packet)
            call.payloadBytes -= last.toPacket().bytes.size();
        call.arguments.pop_back();
    }
    return call;
}

CallWriter::CallWriter(std::size_t methodIndex) {
    // The index takes one byte, so it must be below 256 as well as inside the table to read back
    // as the same method. The zero after it asks for the method's own number of arguments.
    m_input += static_cast<char>(methodIndex);
    m_input += '\0';
}

// Cuts the value at 255 bytes, the most its length byte can tell. Only ASCII reads back as given,
// because readValue takes each byte as a character of its own.
CallWriter& CallWriter::text(std::string_view value) {
    m_input += '\0';
    m_input += static_cast<char>(std::min<std::size_t>(value.size(), 255));
    m_input += value.substr(0, 255);
    return *this;
}

CallWriter& CallWriter::repeated(char character, std::size_t count) {
    m_input += '\1';
    m_input += character;
    // Highest byte first, as Reader::count expects: 1048576 is written as 10 00 00. Bits above the
    // lowest 24 are dropped.
    for (int shift = 16; shift >= 0; shift -= 8)
        m_input += static_cast<char>((count >> shift) & 0xFFu);
    return *this;
}

CallWriter& CallWriter::day(double days) {
    m_input += '\5';
    std::uint64_t bits = 0;
    std::memcpy(&bits, &days, sizeof bits);
    for (int shift = 56; shift >= 0; shift -= 8)
        m_input += static_cast<char>((bits >> shift) & 0xFFu);
    return *this;
}

CallWriter& CallWriter::packet(std::string_view bytes) {
    m_input += '\6';
    const std::size_t length = std::min<std::size_t>(bytes.size(), 0xFFFF);
    m_input += static_cast<char>(length >> 8);
    m_input += static_cast<char>(length & 0xFFu);
    m_input += bytes.substr(0, length);
    return *this;
}

} // namespace pqv::appserver::fuzz
