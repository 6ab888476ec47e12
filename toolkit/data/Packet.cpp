/*
 * Reads and writes data packets, keeping the rows in packed form. decode copies the bytes into
 * m_arena, checks the whole structure once and records for each row its offset, length and status.
 * The value readers then unpack from the arena on demand, relying on those recorded ranges. encode
 * writes the header and field definitions anew but copies each row's packed values unchanged.
 */
#include "toolkit/data/Packet.h"

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/detail/FieldChecks.h"
#include "toolkit/data/detail/PackedValues.h"

namespace pqv::data {

namespace {

// decode accepts this number alone and encode writes it, so changing it makes packets encoded
// earlier unreadable.
constexpr std::int64_t formatVersion = 1;

} // namespace

// Gives a packet with columns and no rows; the definitions pass the same check as decoded ones.
Packet::Packet(std::vector<FieldDef> fields)
    : m_fields(std::move(fields)) {
    detail::checkFieldDefs(m_fields, "pacote de dados");
}

// The layout is an array of three: format version, field definitions, rows. The bytes are copied
// first because the rows refer to the packet's own arena. They do so by offset, not pointer, so
// the references still hold if the arena's storage changes when the packet is moved.
Packet Packet::decode(std::string_view bytes) {
    Packet packet;
    packet.m_arena.assign(bytes.data(), bytes.size());
    const char* base = packet.m_arena.data();
    detail::PackedReader reader(base, base + packet.m_arena.size());

    if (reader.readArrayHeader() != 3)
        throw DataSetError("Pacote de dados inválido: estrutura desconhecida.");
    if (reader.readInteger() != formatVersion)
        throw DataSetError("Pacote de dados inválido: versão de formato desconhecida.");

    const std::uint32_t fieldCount = reader.readArrayHeader();
    // Each definition takes at least one byte, so a count above the packet's length is impossible
    // and is refused before it can size the reservation.
    if (fieldCount > packet.m_arena.size())
        throw DataSetError("Pacote de dados inválido: dados truncados.");
    packet.m_fields.reserve(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        if (reader.readArrayHeader() != 4)
            throw DataSetError("Pacote de dados inválido: definição de campo malformada.");
        FieldDef field;
        field.name = std::string(reader.readText());
        const std::int64_t type = reader.readInteger();
        if (type < static_cast<int>(FieldType::Text) || type > static_cast<int>(FieldType::DateTime))
            throw DataSetError("Pacote de dados inválido: campo '" + field.name + "' com tipo desconhecido.");
        field.type = static_cast<FieldType>(type);
        const std::int64_t size = reader.readInteger();
        // The upper limit also guarantees that the cast to int below keeps the value.
        if (size < 0 || size > 1'000'000'000)
            throw DataSetError("Pacote de dados inválido: campo '" + field.name + "' com tamanho inválido.");
        field.size = static_cast<int>(size);
        const std::int64_t flags = reader.readInteger();
        // Only the 32-bit range is checked; bits that FieldDef does not name are kept and written
        // back by encode.
        if (flags < 0 || flags > 0xFFFFFFFF)
            throw DataSetError("Pacote de dados inválido: campo '" + field.name +
                               "' com atributos inválidos.");
        field.flags = static_cast<std::uint32_t>(flags);
        packet.m_fields.push_back(std::move(field));
    }
    // Must come before the rows, whose values are checked against these definitions.
    detail::checkFieldDefs(packet.m_fields, "pacote de dados");

    const std::uint32_t rowCount = reader.readArrayHeader();
    // Every row takes at least two bytes; a larger count is a lie that must not size the reservation.
    const std::size_t remaining = static_cast<std::size_t>(base + packet.m_arena.size() - reader.position());
    // With 9 bytes left, at most 4 rows can follow, so a count of 5 is refused.
    if (rowCount > remaining / 2)
        throw DataSetError("Pacote de dados inválido: dados truncados.");
    packet.m_rows.reserve(rowCount);
    // A modified row must come directly after an unmodified one, which holds its original values.
    // For the statuses Unmodified, Modified, Modified the third row is refused, because the second
    // has already used up the original. An unmodified row with no modified row after it is valid.
    bool previousIsUnpairedOriginal = false;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        // The extra element is the row's status, which precedes the values.
        if (reader.readArrayHeader() != fieldCount + 1)
            throw DataSetError("Pacote de dados inválido: a linha " + std::to_string(i + 1) + " tem " +
                               "número de valores diferente do número de campos.");
        const std::int64_t status = reader.readInteger();
        if (status < 0 || status > static_cast<int>(UpdateStatus::Deleted))
            throw DataSetError("Pacote de dados inválido: a linha " + std::to_string(i + 1) +
                               " tem situação desconhecida.");
        const auto rowStatus = static_cast<UpdateStatus>(status);
        if (rowStatus == UpdateStatus::Modified && !previousIsUnpairedOriginal)
            throw DataSetError("Pacote de dados inválido: a linha modificada " + std::to_string(i + 1) +
                               " não segue a sua linha original.");
        // Taken after the status, so the recorded range covers the values alone; the status is
        // kept in the row's tag.
        const char* start = reader.position();
        // An unassigned value is allowed only in a modified row. Every value is still passed
        // through checkValue, which also moves the reader on to the next one.
        for (const FieldDef& field : packet.m_fields)
            if (!reader.checkValue(field) && rowStatus != UpdateStatus::Modified)
                throw DataSetError("Pacote de dados inválido: valor não atribuído no campo '" + field.name +
                                   "' fora de uma linha modificada.");
        packet.m_rows.push_back({ static_cast<std::uint64_t>(start - base),
                                  static_cast<std::uint32_t>(reader.position() - start),
                                  static_cast<std::uint32_t>(rowStatus) });
        previousIsUnpairedOriginal = rowStatus == UpdateStatus::Unmodified;
    }
    if (!reader.atEnd())
        throw DataSetError("Pacote de dados inválido: bytes a mais depois do fim.");
    return packet;
}

std::string Packet::encode() const {
    std::string out;
    // Only an estimate to limit reallocations; the string still grows if the result is longer.
    out.reserve(m_arena.size() + 64 * m_fields.size() + 4 * m_rows.size() + 16);
    detail::packArrayHeader(out, 3);
    detail::packInteger(out, formatVersion);
    detail::packArrayHeader(out, static_cast<std::uint32_t>(m_fields.size()));
    for (const FieldDef& field : m_fields) {
        detail::packArrayHeader(out, 4);
        detail::packText(out, field.name);
        detail::packInteger(out, static_cast<int>(field.type));
        detail::packInteger(out, field.size);
        detail::packInteger(out, field.flags);
    }
    detail::packArrayHeader(out, static_cast<std::uint32_t>(m_rows.size()));
    const auto header = static_cast<std::uint32_t>(m_fields.size() + 1);
    for (const detail::RowRef& row : m_rows) {
        detail::packArrayHeader(out, header);
        detail::packInteger(out, row.tag);
        // The packed values follow the order of m_fields and are appended as they are, without
        // decoding; the status comes from the tag because the range does not contain it.
        out.append(m_arena, row.offset, row.size);
    }
    return out;
}

// Returns the first field whose name matches under sameName, or -1 when there is none.
int Packet::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (detail::sameName(m_fields[i].name, name))
            return static_cast<int>(i);
    return -1;
}

UpdateStatus Packet::status(std::size_t row) const {
    if (row >= m_rows.size())
        throw DataSetError("Linha " + std::to_string(row) + " fora do pacote de dados.");
    return static_cast<UpdateStatus>(m_rows[row].tag);
}

// Packed values differ in length, so the reader has to step over the earlier ones: field 3 skips
// fields 0, 1 and 2. To read a whole row, rowValues does it in a single pass.
Value Packet::value(std::size_t row, int field) const {
    if (row >= m_rows.size())
        throw DataSetError("Linha " + std::to_string(row) + " fora do pacote de dados.");
    if (field < 0 || field >= fieldCount())
        throw DataSetError("Campo " + std::to_string(field) + " fora do pacote de dados.");
    const detail::RowRef& ref = m_rows[row];
    const char* begin = m_arena.data() + ref.offset;
    detail::PackedReader reader(begin, begin + ref.size);
    for (int i = 0; i < field; ++i)
        reader.skipValue();
    return reader.readValue(m_fields[static_cast<std::size_t>(field)].type);
}

// Searches for the name on each call; a loop over many rows can call indexOf once and pass the
// index instead.
Value Packet::value(std::size_t row, std::string_view fieldName) const {
    const int index = indexOf(fieldName);
    if (index < 0)
        throw DataSetError("Campo '" + std::string(fieldName) + "' não encontrado no pacote de dados.");
    return value(row, index);
}

// Reads the values in field order, each one starting where the previous ended, so no field may be
// left out of the loop.
std::vector<Value> Packet::rowValues(std::size_t row) const {
    if (row >= m_rows.size())
        throw DataSetError("Linha " + std::to_string(row) + " fora do pacote de dados.");
    const detail::RowRef& ref = m_rows[row];
    const char* begin = m_arena.data() + ref.offset;
    detail::PackedReader reader(begin, begin + ref.size);
    std::vector<Value> values;
    values.reserve(m_fields.size());
    for (const FieldDef& field : m_fields)
        values.push_back(reader.readValue(field.type));
    return values;
}

// Compares definitions, row order, statuses and decoded values, so where the rows lie in each
// arena does not matter. The status is tested first, which avoids unpacking rows that already
// differ.
bool Packet::operator==(const Packet& other) const {
    if (m_fields != other.m_fields || m_rows.size() != other.m_rows.size())
        return false;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].tag != other.m_rows[i].tag || rowValues(i) != other.rowValues(i))
            return false;
    return true;
}

} // namespace pqv::data
