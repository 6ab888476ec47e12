#pragma once

#include "toolkit/data/FieldDef.h"
#include "toolkit/data/UpdateStatus.h"
#include "toolkit/data/Value.h"
#include "toolkit/data/detail/RowRef.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::data {

// A data packet: field definitions and rows, each row with its change kind. Data sets load and produce
// packets (DataSet::setData, data(), delta()); they travel as MessagePack:
//
//   [ 1,                                      format version
//     [ [name, type, size, flags], ... ],     field definitions (type: FieldType code)
//     [ [status, value1, ..., valueN], ... ] ] rows (status: UpdateStatus code)
//
// A value is nil (null), a string (text, UTF-8), an integer, a float 64 (Float and DateTime), a
// Boolean, or the extension type 1 with no data (unassigned, only in Modified rows of a delta).
// Rows are kept compact (their encoded bytes) and values are materialised when read.
//
// Build packets with PacketBuilder; read them with rowCount(), status() and value().
class Packet {
public:
    Packet() = default;
    // A packet with these fields and no rows.
    explicit Packet(std::vector<FieldDef> fields);

    // Decodes bytes made by encode(). Raises DataSetError ("Pacote de dados inválido: ...") when the
    // bytes are malformed or truncated, or when a row does not fit the field definitions (wrong
    // number of values, a value of another type, a text over its size or outside Windows-1252).
    static Packet decode(std::string_view bytes);
    std::string encode() const;

    const std::vector<FieldDef>& fields() const { return m_fields; }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    // Index of the field named `name` (ASCII letters compare ignoring case), or -1.
    int indexOf(std::string_view name) const;

    std::size_t rowCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.empty(); }
    UpdateStatus status(std::size_t row) const;
    Value value(std::size_t row, int field) const;
    Value value(std::size_t row, std::string_view fieldName) const; // raises for an unknown name
    std::vector<Value> rowValues(std::size_t row) const;

    // Two packets are equal when they have the same fields and the same rows with the same statuses.
    bool operator==(const Packet& other) const;

private:
    friend class PacketBuilder;
    friend class DataSet;

    std::vector<FieldDef> m_fields;
    std::string m_arena;                // the encoded values of the rows
    std::vector<detail::RowRef> m_rows; // tag = UpdateStatus
};

} // namespace pqv::data
