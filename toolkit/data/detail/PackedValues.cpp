/*
 * Turns column values into MessagePack bytes appended to a string, and reads or checks such bytes
 * through a cursor that moves forward. Writing settles null and unassigned first and lets the
 * column type pick the encoding of anything else. Reading takes one tag byte, which tells the kind
 * of value and how many bytes follow. readValue builds a Value from them, while checkOtherValue
 * walks the same encodings without building one, so a change to an encoding has to be made in
 * packValue and in both of these. Input that does not fit raises DataSetError.
 */
#include "toolkit/data/detail/PackedValues.h"

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/Windows1252.h"

#include <bit>
#include <cstring>
#include <limits>
#include <msgpack.hpp>

namespace pqv::data::detail {

namespace {

// The stream msgpack::packer writes to; it needs just this `write`. It holds a reference and no
// buffer, so bytes land in `out` at once and the string must outlive the sink.
struct StringSink {
    std::string& out;
    void write(const char* data, std::size_t size) { out.append(data, size); }
};

} // namespace

// Writes the header alone; the caller must append exactly `size` values after it. 3 gives the byte
// 93, 16 gives DC 00 10.
void packArrayHeader(std::string& out, std::uint32_t size) {
    StringSink sink { out };
    msgpack::packer<StringSink>(sink).pack_array(size);
}

// The packer picks the shortest form, unsigned ones included: 5 takes one byte, 200 becomes CC C8.
// tryReadInteger therefore accepts every width.
void packInteger(std::string& out, std::int64_t value) {
    StringSink sink { out };
    msgpack::packer<StringSink>(sink).pack_int64(value);
}

void packText(std::string& out, std::string_view text) {
    // The header msgpack-cxx's pack_str writes (the smallest form for the length), written in place:
    // this runs for every text of every row.
    const auto size = static_cast<std::uint32_t>(text.size());
    // The one-byte header keeps the length in its low five bits, so 31 is the longest text here,
    // and with its header it fills `packed` exactly.
    if (size < 32) {
        // The usual short text: its header and bytes go in with one append.
        char packed[32];
        // A text of 5 bytes gets the header A5; the empty text is the single byte A0.
        packed[0] = static_cast<char>(0xA0 | size);
        std::memcpy(packed + 1, text.data(), size);
        out.append(packed, size + 1);
        return;
    }
    char header[5];
    std::size_t headerSize = 0;
    if (size < 0x100) {
        header[0] = static_cast<char>(0xD9);
        header[1] = static_cast<char>(size);
        headerSize = 2;
    } else if (size < 0x10000) {
        // Lengths go high byte first, as bigEndian reads them: 300 is DA 01 2C.
        header[0] = static_cast<char>(0xDA);
        header[1] = static_cast<char>(size >> 8);
        header[2] = static_cast<char>(size);
        headerSize = 3;
    } else {
        header[0] = static_cast<char>(0xDB);
        // The shifts are 24, 16, 8 and 0, so 70000 is written as DB 00 01 11 70.
        for (int k = 0; k < 4; ++k)
            header[1 + k] = static_cast<char>(size >> (24 - 8 * k));
        headerSize = 5;
    }
    out.append(header, headerSize);
    out.append(text.data(), text.size());
}

void packValue(std::string& out, const Value& value, FieldType type) {
    StringSink sink { out };
    msgpack::packer<StringSink> packer(sink);
    // Null and unassigned have the same encoding in every column, so they are settled before the
    // column type is looked at.
    switch (value.type()) {
    case Value::Type::Null:
        packer.pack_nil();
        return;
    case Value::Type::Unassigned:
        // An extension without a body: C7, the length 0, then the type, three bytes in all.
        packer.pack_ext(0, unassignedExtType);
        return;
    default:
        break;
    }
    switch (type) {
    case FieldType::Text:
    case FieldType::FixedText:
        // Writes to `out` past the packer, which is fine because the sink keeps nothing back.
        packText(out, value.text());
        return;
    case FieldType::Integer:
        packer.pack_int64(value.integer());
        return;
    case FieldType::Float:
        packer.pack_double(value.number());
        return;
    case FieldType::DateTime:
        // A date-time column also takes a plain number as its day count; both are stored as the
        // same kind of number, and the column type tells the reader to make a date-time of it.
        packer.pack_double(value.type() == Value::Type::DateTime ? value.dateTime() : value.number());
        return;
    case FieldType::Boolean:
        if (value.boolean())
            packer.pack_true();
        else
            packer.pack_false();
        return;
    }
}

// `what` completes the sentence and the full stop is added here. It never returns, which is why
// readers can end with a call to it and no return value.
void PackedReader::fail(const char* what) const {
    throw DataSetError(std::string("Pacote de dados inválido: ") + what + ".");
}

std::uint32_t PackedReader::readArrayHeader() {
    const std::uint8_t tag = byte();
    if ((tag & 0xF0) == 0x90)
        return tag & 0x0F;
    if (tag == 0xDC)
        return static_cast<std::uint32_t>(bigEndian(2));
    if (tag == 0xDD)
        return static_cast<std::uint32_t>(bigEndian(4));
    fail("lista esperada");
}

std::int64_t PackedReader::readInteger() {
    std::int64_t value = 0;
    if (!tryReadInteger(byte(), value))
        fail("inteiro esperado");
    return value;
}

// The view points into the reader's bytes and lasts only as long as they do. Nil is refused here,
// unlike in readTextInto. tryReadTextLength has already checked that `length` bytes are left.
std::string_view PackedReader::readText() {
    std::uint32_t length = 0;
    if (!tryReadTextLength(byte(), length))
        fail("texto esperado");
    std::string_view text(m_position, length);
    m_position += length;
    return text;
}

// On nil `text` keeps its former content, so the caller must look at the result before using it.
bool PackedReader::readTextInto(std::string& text) {
    std::string_view view;
    if (!readTextView(view))
        return false;
    text.assign(view);
    return true;
}

Value PackedReader::readValue(FieldType type) {
    const std::uint8_t tag = byte();
    if (tag == 0xC0)
        return Value();
    if (tag == 0xC7) {
        // The operands follow the byte order: the length is read first, then the type. Swapping
        // them would misread the marker.
        if (bigEndian(1) != 0 || static_cast<std::int8_t>(byte()) != unassignedExtType)
            fail("extensão desconhecida");
        return Value::unassigned();
    }
    std::int64_t integer = 0;
    switch (type) {
    case FieldType::Text:
    case FieldType::FixedText: {
        std::uint32_t length = 0;
        if (!tryReadTextLength(tag, length))
            fail("texto esperado");
        // Copies the bytes, so the Value does not depend on the arena the reader walks over.
        std::string text(m_position, length);
        m_position += length;
        return Value(std::move(text));
    }
    case FieldType::Integer:
        if (!tryReadInteger(tag, integer))
            fail("inteiro esperado");
        return Value(integer);
    case FieldType::Float:
    case FieldType::DateTime: {
        double number = 0;
        // Number columns take either float width or an integer: the byte 03 reads as 3.0.
        if (tag == 0xCA || tag == 0xCB)
            number = readFloatBody(tag);
        else if (tryReadInteger(tag, integer))
            number = static_cast<double>(integer);
        else
            fail("número esperado");
        return type == FieldType::DateTime ? Value::dateTime(number) : Value(number);
    }
    case FieldType::Boolean:
        if (tag != 0xC2 && tag != 0xC3)
            fail("valor lógico esperado");
        return Value(tag == 0xC3);
    }
    // Reached only when `type` holds none of the listed field types.
    fail("tipo de campo desconhecido");
}

namespace {

// The refusals of checkValue, out of its way: it runs for every value of every row of a packet.
[[noreturn, gnu::cold]] void refuse(const FieldDef& column, const char* expected) {
    throw DataSetError("Pacote de dados inválido: o campo '" + column.name + "' espera " + expected + ".");
}

[[noreturn, gnu::cold]] void refuseOutsideCodePage(const FieldDef& column) {
    throw DataSetError("Pacote de dados inválido: o texto do campo '" + column.name +
                       "' tem caracteres fora da página de código Windows-1252.");
}

[[noreturn, gnu::cold]] void refuseTooLong(const FieldDef& column, std::size_t characters) {
    throw DataSetError("Pacote de dados inválido: o texto do campo '" + column.name + "' tem " +
                       std::to_string(characters) + " caracteres, mais que o tamanho " +
                       std::to_string(column.size) + ".");
}

} // namespace

// The caller must have checked that `length` bytes are left. The size limit is compared with the
// character count of the scan, not with `length`, since an accented letter takes two bytes in
// UTF-8.
void PackedReader::checkText(const FieldDef& column, std::uint32_t length) {
    const std::string_view text(m_position, length);
    m_position += length;
    const Windows1252::Scan scan = Windows1252::scan(text, m_end);
    if (scan.firstInvalid)
        refuseOutsideCodePage(column);
    if (scan.characters > static_cast<std::size_t>(column.size))
        refuseTooLong(column, scan.characters);
}

// Null counts as an assigned value and returns true; only the unassigned marker returns false.
bool PackedReader::checkOtherValue(const FieldDef& column, std::uint8_t tag) {
    std::uint32_t length = 0;
    if (tag == 0xC0)
        return true;
    if (tag == 0xC7) {
        if (bigEndian(1) != 0 || static_cast<std::int8_t>(byte()) != unassignedExtType)
            fail("extensão desconhecida");
        return false;
    }
    std::int64_t integer = 0;
    switch (column.type) {
    case FieldType::Text:
    case FieldType::FixedText:
        if (!tryReadTextLength(tag, length))
            refuse(column, "texto");
        checkText(column, length);
        return true;
    case FieldType::Integer:
        // The number itself is dropped; the call is made to check the encoding and its range and
        // to move past the bytes.
        if (!tryReadInteger(tag, integer))
            refuse(column, "um inteiro");
        return true;
    case FieldType::Float:
    case FieldType::DateTime:
        if (tag == 0xCA || tag == 0xCB) {
            readFloatBody(tag);
            return true;
        }
        if (!tryReadInteger(tag, integer))
            refuse(column, "um número");
        return true;
    case FieldType::Boolean:
        if (tag != 0xC2 && tag != 0xC3)
            refuse(column, "um valor lógico");
        return true;
    }
    fail("tipo de campo desconhecido");
}

} // namespace pqv::data::detail
