#pragma once

#include "toolkit/data/FieldDef.h"
#include "toolkit/data/Value.h"

#include <cstdint>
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

    const char* m_position;
    const char* m_end;
};

} // namespace pqv::data::detail
