/*
 * Builds the small data set the tests work on and turns values, packets and event firings into
 * text that failed assertions can show. testColumns sets the column order that declareTestFields
 * and testPacket share, so a packet fits a set whose fields were declared here. EventTrace takes
 * over event members of a set and of its own DataSource and appends names to one list, which take
 * hands over and empties. A test attaches the trace before the action it measures and calls take
 * to drop what came earlier.
 */
#pragma once

#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/data/PacketBuilder.h"

#include <ostream>
#include <string>
#include <vector>

namespace pqv::data {

// Readable test failures for values and packets.
inline void PrintTo(const Value& value, std::ostream* out) {
    // No default label, so a compiler with enum warnings can point out a type added later; a type
    // not listed prints nothing.
    switch (value.type()) {
    case Value::Type::Null:
        *out << "null";
        return;
    case Value::Type::Unassigned:
        *out << "unassigned";
        return;
    // The quotes make padding and empty text visible: a stored "P " can be told from "P" in a
    // failure message.
    case Value::Type::Text:
        *out << '"' << value.text() << '"';
        return;
    case Value::Type::Integer:
        *out << value.integer();
        return;
    case Value::Type::Float:
        *out << value.number();
        return;
    case Value::Type::Boolean:
        *out << (value.boolean() ? "true" : "false");
        return;
    case Value::Type::DateTime:
        *out << "date " << value.dateTime();
        return;
    }
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// printed type.
inline void PrintTo(const Packet& packet, std::ostream* out) {
    *out << "packet of " << packet.fieldCount() << " fields:";
    for (std::size_t row = 0; row < packet.rowCount(); ++row) {
        *out << "\n  [" << static_cast<int>(packet.status(row)) << "]";
        for (const Value& value : packet.rowValues(row)) {
            *out << ' ';
            PrintTo(value, out);
        }
    }
}

} // namespace pqv::data

namespace pqv::data::testing {

inline const char* stateName(DataSetState state) {
    switch (state) {
    case DataSetState::Inactive:
        return "Inactive";
    case DataSetState::Browse:
        return "Browse";
    case DataSetState::Edit:
        return "Edit";
    case DataSetState::Insert:
        return "Insert";
    case DataSetState::CalcFields:
        return "CalcFields";
    }
    return "?";
}

// Records every event of a data set and of a data source over it, as short names:
// "BeforeEdit", "SC:Edit" (state change), "DC" (record-level data change), "DC:NAME" (field), "Calc".
class EventTrace {
public:
    explicit EventTrace(DataSet& dataSet)
        : source(&dataSet) {
        auto record = [this](const char* name) {
            // The handler keeps the pointer, not a copy of the text, so name must outlive it; the
            // string literals passed below do. It also holds this, so the trace must stay at one
            // address while the set can fire.
            return [this, name](DataSet&) {
                events.push_back(name);
            };
        };
        dataSet.beforeOpen = record("BeforeOpen");
        dataSet.afterOpen = record("AfterOpen");
        dataSet.beforeClose = record("BeforeClose");
        dataSet.afterClose = record("AfterClose");
        dataSet.beforeEdit = record("BeforeEdit");
        dataSet.afterEdit = record("AfterEdit");
        dataSet.beforeInsert = record("BeforeInsert");
        dataSet.afterInsert = record("AfterInsert");
        dataSet.beforePost = record("BeforePost");
        dataSet.afterPost = record("AfterPost");
        dataSet.beforeCancel = record("BeforeCancel");
        dataSet.afterCancel = record("AfterCancel");
        dataSet.beforeDelete = record("BeforeDelete");
        dataSet.afterDelete = record("AfterDelete");
        dataSet.beforeScroll = record("BeforeScroll");
        dataSet.afterScroll = record("AfterScroll");
        dataSet.onNewRecord = record("NewRecord");
        source.onStateChange = [this](DataSource& s) {
            events.push_back(std::string("SC:") + stateName(s.state()));
        };
        source.onDataChange = [this](DataSource&, Field* field) {
            events.push_back(field ? "DC:" + field->fieldName() : std::string("DC"));
        };
    }

    // The events recorded so far, then forgets them.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    DataSource source;
    // Open to tests, which push their own names such as Calc here so that they interleave with the
    // recorded ones.
    std::vector<std::string> events;
};

// The columns of the small test table: CODE text 4, NAME text 20, FLAG fixed text 2, QTY integer.
inline std::vector<FieldDef> testColumns() {
    return { { "CODE", FieldType::Text, 4, 0 },
             { "NAME", FieldType::Text, 20, 0 },
             { "FLAG", FieldType::FixedText, 2, 0 },
             { "QTY", FieldType::Integer, 0, 0 } };
}

inline void declareTestFields(DataSet& dataSet) {
    for (const FieldDef& column : testColumns())
        dataSet.addField(column.name, column.type, column.size);
}

// Rows (CODE, NAME, FLAG, QTY): ("1", "Alpha", "A", 10), ("2", "beta", "B", 20), ("3", "Gamma", null, 30)...
inline Packet testPacket(int rows = 3) {
    static const char* names[] = { "Alpha", "beta", "Gamma", "delta", "Epsilon" };
    PacketBuilder builder(testColumns());
    for (int i = 0; i < rows; ++i) {
        // Values go in the order of testColumns. Row i = 3 gives "4", "delta", "D", 40; at i = 5
        // the name wraps round to Alpha. With rows = 0 the packet has columns and no rows.
        builder.beginRow();
        builder.addText(std::to_string(i + 1)).addText(names[i % 5]);
        if (i == 2)
            builder.addNull();
        else
            builder.addText(std::string(1, static_cast<char>('A' + i)));
        builder.addInteger(10 * (i + 1)).endRow();
    }
    return builder.finish();
}

// The values of one column, row by row, read by walking the set from first to last.
inline std::vector<std::string> columnTexts(DataSet& dataSet, const char* fieldName) {
    std::vector<std::string> texts;
    // Record numbers start at 1 and no navigation is called. A row being inserted is shown but not
    // counted, so an insert at row 2 of three yields Alpha, the new row and beta.
    for (int recNo = 1; recNo <= dataSet.recordCount(); ++recNo)
        texts.push_back(dataSet.valueAt(recNo, dataSet.fieldByName(fieldName)).isNull()
                            ? "<null>"
                            : dataSet.displayTextAt(recNo, dataSet.fieldByName(fieldName)));
    return texts;
}

} // namespace pqv::data::testing
