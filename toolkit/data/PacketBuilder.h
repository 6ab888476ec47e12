#pragma once

#include "toolkit/data/Packet.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace pqv::data {

// Builds a packet row by row, value by value:
//
//   PacketBuilder builder(fields);
//   builder.beginRow();
//   builder.addText("0001").addInteger(7).addNull();
//   builder.endRow();
//   Packet packet = builder.finish();
//
// Every value is checked against its field's definition as it is added (type, text size in
// characters, Windows-1252); a misfit raises DataSetError naming the field. A builder of texts read from a
// store that other programs also write (UnencodableText::Replace) puts a character outside Windows-1252,
// or a byte that is not UTF-8, in as "?" instead, and counts it (replacedCharacters()).
class PacketBuilder {
public:
    enum class UnencodableText { Refuse, Replace };

    explicit PacketBuilder(std::vector<FieldDef> fields,
                           UnencodableText unencodable = UnencodableText::Refuse);

    PacketBuilder& beginRow(UpdateStatus status = UpdateStatus::Unmodified);
    PacketBuilder& add(const Value& value);
    PacketBuilder& addNull();
    PacketBuilder& addUnassigned(); // only in a Modified row
    PacketBuilder& addText(std::string_view text);
    PacketBuilder& addInteger(std::int64_t value);
    PacketBuilder& addFloat(double value);
    PacketBuilder& addBoolean(bool value);
    PacketBuilder& addDateTime(double days);
    // Raises unless the row got exactly one value per field.
    PacketBuilder& endRow();

    // beginRow + add of each value + endRow.
    PacketBuilder& appendRow(std::span<const Value> values, UpdateStatus status = UpdateStatus::Unmodified);
    PacketBuilder& appendRow(std::initializer_list<Value> values,
                             UpdateStatus status = UpdateStatus::Unmodified);

    std::size_t rowCount() const { return m_packet.m_rows.size(); }
    // The characters put in as "?" so far (UnencodableText::Replace).
    std::size_t replacedCharacters() const { return m_replacedCharacters; }
    // The bytes the packet's encoding takes so far, within a few bytes per row: what a caller with a size
    // limit watches while it adds rows.
    std::size_t encodedSize() const;
    // The packet built so far; raises while a row is open. The builder is empty afterwards.
    Packet finish();

private:
    void checkNextField(const char* what);
    void valueAdded();
    // The field the next value goes to, checked to take text, and the text checked and packed.
    void addCheckedText(std::string_view text);

    Packet m_packet;
    bool m_rowOpen = false;
    int m_nextField = 0;
    UpdateStatus m_rowStatus = UpdateStatus::Unmodified;
    std::uint64_t m_rowStart = 0;
    UnencodableText m_unencodable;
    std::size_t m_replacedCharacters = 0;
};

} // namespace pqv::data
