#pragma once

#include "toolkit/data/FieldDef.h"
#include "toolkit/data/Value.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace pqv::data::detail {

// MessagePack encoding of row values, as kept in the arenas of packets and data sets.
// Writing goes through msgpack-cxx's packer; reading is a small cursor over the bytes because rows
// are read in place, one value at a time, without building objects.

// Appends `value` (null, unassigned, or a value fitting `type`) encoded for a column of `type`.
void packValue(std::string& out, const Value& value, FieldType type);
void packArrayHeader(std::string& out, std::uint32_t size);
void packInteger(std::string& out, std::int64_t value);
void packText(std::string& out, std::string_view text);

// The extension type that marks an unassigned value.
inline constexpr std::int8_t unassignedExtType = 1;

// Reads MessagePack values from a byte range. Every read checks the bounds; malformed or truncated
// input raises DataSetError with `context` in the message.
class PackedReader {
public:
    PackedReader(const char* begin, const char* end)
        : m_position(begin)
        , m_end(end) {}

    const char* position() const { return m_position; }
    bool atEnd() const { return m_position == m_end; }

    std::uint32_t readArrayHeader();
    std::int64_t readInteger();
    std::string_view readText();
    // Reads a text value into `text`; returns false for nil.
    bool readTextInto(std::string& text);
    // Reads a text value as a view of the bytes; returns false (leaving `text`) for nil.
    bool readTextView(std::string_view& text);
    // Reads one value stored for a column of `type` (nil, unassigned, or the type's encoding).
    Value readValue(FieldType type);
    // Skips one value of the row encoding (nil, Boolean, integer, float, string, unassigned).
    void skipValue();
    // Checks one value against its column (type, text size and repertoire) and skips it. Returns
    // false when the value is the unassigned marker.
    bool checkValue(const FieldDef& column);

private:
    [[noreturn]] void fail(const char* what) const;
    void need(std::size_t bytes) const;
    std::uint8_t byte();
    std::uint64_t bigEndian(int bytes);
    double readFloatBody(std::uint8_t tag);
    bool tryReadInteger(std::uint8_t tag, std::int64_t& value);
    bool tryReadTextLength(std::uint8_t tag, std::uint32_t& length);
    // Checks the `length` bytes of text at the position against `column` and skips them.
    void checkText(const FieldDef& column, std::uint32_t length);
    // checkValue for every value but a short text in a text column, whose tag has been read.
    bool checkOtherValue(const FieldDef& column, std::uint8_t tag);

    const char* m_position;
    const char* m_end;
};

inline void PackedReader::need(std::size_t bytes) const {
    if (static_cast<std::size_t>(m_end - m_position) < bytes)
        fail("dados truncados");
}

inline std::uint8_t PackedReader::byte() {
    need(1);
    return static_cast<std::uint8_t>(*m_position++);
}

inline std::uint64_t PackedReader::bigEndian(int bytes) {
    need(static_cast<std::size_t>(bytes));
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(m_position[i]);
    m_position += bytes;
    return value;
}

inline bool PackedReader::tryReadInteger(std::uint8_t tag, std::int64_t& value) {
    if (tag <= 0x7F) {
        value = tag;
    } else if (tag >= 0xE0) {
        value = static_cast<std::int8_t>(tag);
    } else {
        switch (tag) {
        case 0xCC:
            value = static_cast<std::int64_t>(bigEndian(1));
            break;
        case 0xCD:
            value = static_cast<std::int64_t>(bigEndian(2));
            break;
        case 0xCE:
            value = static_cast<std::int64_t>(bigEndian(4));
            break;
        case 0xCF: {
            const std::uint64_t raw = bigEndian(8);
            if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                fail("inteiro fora do intervalo");
            value = static_cast<std::int64_t>(raw);
            break;
        }
        case 0xD0:
            value = static_cast<std::int8_t>(bigEndian(1));
            break;
        case 0xD1:
            value = static_cast<std::int16_t>(bigEndian(2));
            break;
        case 0xD2:
            value = static_cast<std::int32_t>(bigEndian(4));
            break;
        case 0xD3:
            value = static_cast<std::int64_t>(bigEndian(8));
            break;
        default:
            return false;
        }
    }
    return true;
}

inline bool PackedReader::tryReadTextLength(std::uint8_t tag, std::uint32_t& length) {
    if ((tag & 0xE0) == 0xA0)
        length = tag & 0x1F;
    else if (tag == 0xD9)
        length = static_cast<std::uint32_t>(bigEndian(1));
    else if (tag == 0xDA)
        length = static_cast<std::uint32_t>(bigEndian(2));
    else if (tag == 0xDB)
        length = static_cast<std::uint32_t>(bigEndian(4));
    else
        return false;
    need(length);
    return true;
}

inline bool PackedReader::readTextView(std::string_view& text) {
    const std::uint8_t tag = byte();
    std::uint32_t length = tag & 0x1Fu;
    if ((tag & 0xE0) == 0xA0) {
        need(length); // a short text, the usual
    } else if (tag == 0xC0) {
        return false;
    } else if (!tryReadTextLength(tag, length)) {
        fail("texto esperado");
    }
    text = std::string_view(m_position, length);
    m_position += length;
    return true;
}

inline double PackedReader::readFloatBody(std::uint8_t tag) {
    if (tag == 0xCB)
        return std::bit_cast<double>(bigEndian(8));
    return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(4))));
}

// Inline for the most common value, a short text in a text column: decoding a packet checks every value
// of every row.
inline bool PackedReader::checkValue(const FieldDef& column) {
    const std::uint8_t tag = byte();
    if ((tag & 0xE0) == 0xA0 && isTextType(column.type)) {
        need(tag & 0x1Fu);
        checkText(column, tag & 0x1Fu);
        return true;
    }
    return checkOtherValue(column, tag);
}

inline void PackedReader::skipValue() {
    const std::uint8_t tag = byte();
    // A short text, the most common value of a row (finding the columns of a row skips every value).
    if ((tag & 0xE0) == 0xA0) {
        need(tag & 0x1Fu);
        m_position += tag & 0x1F;
        return;
    }
    std::int64_t integer = 0;
    std::uint32_t length = 0;
    if (tag == 0xC0 || tag == 0xC2 || tag == 0xC3)
        return;
    if (tag == 0xCA || tag == 0xCB) {
        readFloatBody(tag);
        return;
    }
    if (tag == 0xC7) {
        need(2);
        m_position += 2;
        return;
    }
    if (tryReadInteger(tag, integer))
        return;
    if (tryReadTextLength(tag, length)) {
        m_position += length;
        return;
    }
    fail("valor de tipo não suportado");
}

} // namespace pqv::data::detail
