/*
 * Packs rows of typed values into one growing byte arena, where each row is a start offset, a
 * length and a status tag. beginRow marks the start, the add calls check a value against the field
 * at m_nextField, pack it and step on, and endRow records the row once the count matches. Texts
 * take their own path through addCheckedText, which also handles replacement of characters. finish
 * hands the packet over and leaves an empty one with the same fields, so the builder can go on.
 */
#include "toolkit/data/PacketBuilder.h"

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/Windows1252.h"
#include "toolkit/data/detail/FieldChecks.h"
#include "toolkit/data/detail/PackedValues.h"

namespace pqv::data {

PacketBuilder::PacketBuilder(std::vector<FieldDef> fields, UnencodableText unencodable)
    : m_packet(std::move(fields))
    , m_unencodable(unencodable) {}

// With fields "id" and "nome", 3 rows and 100 arena bytes this gives 16 + 100 + 42 = 158, then 34
// and 36 for the fields: 228. It walks the fields but not the rows, so calling it after each row
// stays cheap.
std::size_t PacketBuilder::encodedSize() const {
    // Each row adds its array header and status tag (at most 5 and 9 bytes) to its values; each field
    // definition its name and three integers.
    std::size_t size = 16 + m_packet.m_arena.size() + 14 * m_packet.m_rows.size();
    for (const FieldDef& field : m_packet.m_fields)
        size += 32 + field.name.size();
    return size;
}

PacketBuilder& PacketBuilder::beginRow(UpdateStatus status) {
    if (m_rowOpen)
        throw DataSetError("Linha do pacote de dados iniciada antes de terminar a anterior.");
    // The last finished row must be tagged Unmodified, so a Modified row can neither open a packet
    // nor follow another Modified one. All checks come before the state changes below: a refused
    // beginRow leaves the builder as it was.
    if (status == UpdateStatus::Modified) {
        const auto& rows = m_packet.m_rows;
        if (rows.empty() || static_cast<UpdateStatus>(rows.back().tag) != UpdateStatus::Unmodified)
            throw DataSetError("Uma linha modificada do pacote de dados deve seguir a sua linha original.");
    }
    m_rowOpen = true;
    m_nextField = 0;
    m_rowStatus = status;
    m_rowStart = m_packet.m_arena.size();
    return *this;
}

// Once this returns, m_nextField may be used as an index into the fields.
void PacketBuilder::checkNextField(const char* what) {
    if (!m_rowOpen)
        throw DataSetError("Valor acrescentado ao pacote de dados fora de uma linha.");
    if (m_nextField >= m_packet.fieldCount())
        throw DataSetError(std::string("Valor ") + what + " além do último campo do pacote de dados.");
}

// Called after the value is packed, so a value refused by a check leaves the same field next in
// line.
void PacketBuilder::valueAdded() {
    ++m_nextField;
}

PacketBuilder& PacketBuilder::add(const Value& value) {
    checkNextField("");
    const FieldDef& field = m_packet.m_fields[static_cast<std::size_t>(m_nextField)];
    auto mismatch = [&]() {
        throw DataSetError("O campo '" + field.name + "' do pacote de dados é do tipo " +
                           std::string(fieldTypeName(field.type)) + " e não aceita o valor dado.");
    };
    // Null suits a field of whatever type; the other cases either break to the packing below or
    // raise.
    switch (value.type()) {
    case Value::Type::Null:
        break;
    case Value::Type::Unassigned:
        if (m_rowStatus != UpdateStatus::Modified)
            throw DataSetError("Valor não atribuído no campo '" + field.name +
                               "' fora de uma linha modificada do pacote de dados.");
        break;
    // Returns here because addCheckedText has already packed and counted the value; going on would
    // pack it a second time.
    case Value::Type::Text:
        addCheckedText(value.text());
        return *this;
    case Value::Type::Integer:
        if (field.type != FieldType::Integer && field.type != FieldType::Float)
            mismatch();
        break;
    // A plain number given to a DateTime field is taken as days: 1.5 is noon on 31/12/1899.
    case Value::Type::Float:
        if (field.type != FieldType::Float && field.type != FieldType::DateTime)
            mismatch();
        break;
    case Value::Type::DateTime:
        if (field.type != FieldType::DateTime)
            mismatch();
        break;
    case Value::Type::Boolean:
        if (field.type != FieldType::Boolean)
            mismatch();
        break;
    }
    // An integer is turned into a floating-point Value first, so 7 in a Float field is packed as
    // 7.0 and the packed type agrees with the field's.
    if (field.type == FieldType::Float && value.type() == Value::Type::Integer)
        detail::packValue(m_packet.m_arena, Value(value.number()), field.type);
    else
        detail::packValue(m_packet.m_arena, value, field.type);
    valueAdded();
    return *this;
}

PacketBuilder& PacketBuilder::addNull() {
    return add(Value());
}

PacketBuilder& PacketBuilder::addUnassigned() {
    return add(Value::unassigned());
}

// Straight from the caller's characters into the packet: no Value is made for a text.
void PacketBuilder::addCheckedText(std::string_view text) {
    if (!m_rowOpen || m_nextField >= m_packet.fieldCount())
        checkNextField(""); // raises
    const FieldDef& field = m_packet.m_fields[static_cast<std::size_t>(m_nextField)];
    if (!isTextType(field.type))
        throw DataSetError("O campo '" + field.name + "' do pacote de dados é do tipo " +
                           std::string(fieldTypeName(field.type)) + " e não aceita o valor dado.");
    const auto describe = [&] {
        return "o campo '" + field.name + "' do pacote de dados";
    };
    if (m_unencodable == UnencodableText::Replace) {
        // One scan, as the check's: a text that fits goes in as it is, the others fitted first.
        const Windows1252::Scan scan = Windows1252::scan(text);
        if (scan.firstInvalid) {
            const std::string fitted = Windows1252::replaceUnencodable(text, m_replacedCharacters);
            detail::checkText(fitted, field.size, describe);
            detail::packText(m_packet.m_arena, fitted);
        } else {
            // The scan has found no misfit, so its count is complete and the usual text is not
            // read again by checkText.
            if (scan.characters > static_cast<std::size_t>(field.size))
                detail::checkText(text, field.size, describe); // raises, saying why
            detail::packText(m_packet.m_arena, text);
        }
    } else {
        detail::checkText(text, field.size, describe);
        detail::packText(m_packet.m_arena, text);
    }
    valueAdded();
}

PacketBuilder& PacketBuilder::addText(std::string_view text) {
    addCheckedText(text);
    return *this;
}

PacketBuilder& PacketBuilder::addInteger(std::int64_t value) {
    return add(Value(value));
}

PacketBuilder& PacketBuilder::addFloat(double value) {
    return add(Value(value));
}

PacketBuilder& PacketBuilder::addBoolean(bool value) {
    return add(Value(value));
}

PacketBuilder& PacketBuilder::addDateTime(double days) {
    return add(Value::dateTime(days));
}

PacketBuilder& PacketBuilder::endRow() {
    if (!m_rowOpen)
        throw DataSetError("Fim de linha do pacote de dados sem linha iniciada.");
    // Too few values are caught here; too many were already refused by checkNextField.
    if (m_nextField != m_packet.fieldCount())
        throw DataSetError("A linha do pacote de dados tem " + std::to_string(m_nextField) +
                           " valores para " + std::to_string(m_packet.fieldCount()) + " campos.");
    // The row's length is what the arena grew by since beginRow: from 120 to 150 bytes gives 30.
    // Until this push the values belong to no row, which is what lets appendRow undo them.
    m_packet.m_rows.push_back({ m_rowStart, static_cast<std::uint32_t>(m_packet.m_arena.size() - m_rowStart),
                                static_cast<std::uint32_t>(m_rowStatus) });
    m_rowOpen = false;
    return *this;
}

PacketBuilder& PacketBuilder::appendRow(std::span<const Value> values, UpdateStatus status) {
    // Outside the try on purpose: if a row is already open this raises, and the handler below
    // would otherwise cut off that row's values and close it.
    beginRow(status);
    try {
        for (const Value& value : values)
            add(value);
        endRow();
    } catch (...) {
        // Drops the values packed before the failure. No row entry refers to them yet, so the
        // packet is back to its earlier rows and the builder can take another row.
        m_packet.m_arena.resize(m_rowStart);
        m_rowOpen = false;
        throw;
    }
    return *this;
}

PacketBuilder& PacketBuilder::appendRow(std::initializer_list<Value> values, UpdateStatus status) {
    // The span views the caller's list without copying it; the list outlives this call.
    return appendRow(std::span<const Value>(values.begin(), values.size()), status);
}

Packet PacketBuilder::finish() {
    if (m_rowOpen)
        throw DataSetError("Pacote de dados terminado com uma linha aberta.");
    Packet packet = std::move(m_packet);
    // The field list is read from the packet just moved out, since m_packet's own content can't be
    // relied on after the move. The count of replaced characters is not reset and runs on across
    // packets.
    m_packet = Packet(packet.m_fields);
    return packet;
}

} // namespace pqv::data
