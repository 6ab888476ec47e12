#pragma once

#include "toolkit/data/FieldType.h"
#include "toolkit/data/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pqv::data {

class DataSet;

// A field of a data set: reads and writes one column of the data set's active row.
//
// Fields are created by the data set (DataSet::addField, or from a packet's columns when none are
// declared) and owned by it. Reading works in every state (a closed or empty set reads null).
// Writing requires the set to be in edit or insert state; a calculated field can be written only while
// the set's onCalcFields runs. A write runs, in order: onValidate (may veto by raising; the new value
// is visible through the field while it runs), the store, Modified := true, onCalcFields, the data
// sources' data-change with this field, onChange.
//
// Text longer than size() characters, or with characters outside Windows-1252, is refused with a
// DataSetError naming the field. A FixedText field reads back padded with blanks to size().
class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet& dataSet() const { return *m_dataSet; }
    const std::string& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    int size() const { return m_size; }
    // Changes the size of a text field; only while its data set is closed.
    void setSize(int size);
    FieldKind fieldKind() const { return m_kind; }
    bool isCalculated() const { return m_kind == FieldKind::Calculated; }
    // Position among the data set's fields (0-based).
    int index() const { return m_index; }

    // The label shown for the field (column titles); the field name until set.
    const std::string& displayLabel() const { return m_displayLabel.empty() ? m_name : m_displayLabel; }
    void setDisplayLabel(std::string label) { m_displayLabel = std::move(label); }
    // How the user calls the field, as a sentence starts with it ("A observação"): set on a field a user
    // types into, so that a text refused for it says so in the user's words ("A observação contém o
    // caractere ✓, que não pode ser gravado.") instead of naming the field and its data set.
    const std::string& nameForUser() const { return m_nameForUser; }
    void setNameForUser(std::string name) { m_nameForUser = std::move(name); }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Width of the field's column in characters, for grids that make their columns from the fields; 0
    // (until set) leaves the grid's default width.
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int characters) { m_displayWidth = characters > 0 ? characters : 0; }
    const std::string& editMask() const { return m_editMask; }
    void setEditMask(std::string mask) { m_editMask = std::move(mask); }
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    // Read-only fields are not edited by data-aware controls; code can still assign them.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    bool isNull() const;
    Value value() const;
    void setValue(const Value& value);
    void setValue(Value&& value);
    void clear(); // sets null

    // Text of the value: "" for null; integers in decimal; floats with a decimal comma ("1,5");
    // date-times "dd/mm/yyyy" or "dd/mm/yyyy hh:nn:ss"; Booleans "True"/"False". Never calls onGetText.
    std::string asString() const;
    // The same text read in place, without copying: a text field's view is of the text stored in the
    // row (or in the row being edited); a fixed-size text stored shorter than size() is padded into a
    // buffer this field keeps, and so is the text of a number, a date or a Boolean. The view is valid
    // until the data set changes (a value written, a row posted, cancelled, inserted or deleted, a move
    // to another row, data loaded, the set closed) or this field's text is read as a view again,
    // whichever comes first; using it later is undefined. Use it at once and copy what must be kept.
    std::string_view asStringView() const;
    // Parses text into the field's type ("" gives null for non-text fields, the empty text for text).
    void setAsString(std::string_view text);
    // The same for a text made for the purpose (a calculated field's, say): moved in, not copied.
    void setAsString(std::string&& text);
    void setAsString(const char* text) { setAsString(std::string_view(text)); }
    std::int64_t asInteger() const; // null reads 0
    void setAsInteger(std::int64_t value);
    double asFloat() const; // null reads 0
    void setAsFloat(double value);
    bool asBoolean() const; // null reads false
    void setAsBoolean(bool value);
    double asDateTime() const; // null reads 0
    void setAsDateTime(double days);

    // The text for editing consumers (a cell editor, a focused memo): onGetText(field, text, false)
    // when set, else asString(). The handler starts from the empty text and sets it.
    std::string text() const;
    // The text for display consumers (grid cells, data texts): onGetText(field, text, true) when set,
    // else asString().
    std::string displayText() const;
    // displayText() read in place (asStringView(); the handler's text is kept in the field's buffer),
    // valid as asStringView() says.
    std::string_view displayTextView() const;
    // Typed text from a control: onSetText(field, text) when set, else setAsString(text).
    void setText(std::string_view text);
    // Moves the focus to the data-aware control that shows this field (for a grid: the grid, on this
    // field's column). Nothing happens when no such control can take the focus.
    void focusControl();

    std::function<void(Field& field, std::string& text, bool displayText)> onGetText;
    std::function<void(Field& field, std::string_view text)> onSetText;
    std::function<void(Field& field)> onValidate;
    std::function<void(Field& field)> onChange;

private:
    friend class DataSet;
    Field(DataSet& dataSet, std::string name, FieldType type, int size, FieldKind kind);

    DataSet* m_dataSet;
    std::string m_name;
    FieldType m_type;
    int m_size;
    FieldKind m_kind;
    std::string m_displayLabel;
    std::string m_nameForUser;
    bool m_visible = true;
    int m_displayWidth = 0;
    std::string m_editMask;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_declared = true; // false for fields the data set created from a packet
    int m_index = 0;
    int m_slot = -1;                // column of the row layout (data fields) or calculated-value slot
    mutable std::string m_viewText; // the text of the last view read that could not refer to the row
};

} // namespace pqv::data
