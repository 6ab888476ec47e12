/*
 * Moves the current position through the visible rows and searches them by the value of a field.
 * Each move first settles an open edit through checkBrowseMode(), which can itself change the
 * position and the end flags, then fires beforeScroll, sets m_current with m_bof and m_eof, and
 * finishes in scrolled(). The position is zero-based, with -1 for no row, while recNo() counts
 * from 1.
 */
#include "toolkit/data/DataSet.h"

#include "toolkit/data/DataSetError.h"
#include "toolkit/data/Windows1252.h"
#include "toolkit/data/detail/TextFormat.h"

namespace pqv::data {

namespace {

// Compares a located field's value with the key as locate() does.
bool matches(const Field& field, const Value& value, const Value& key, LocateOptions options) {
    // A null key finds text that is empty after trimming as well as null.
    if (key.isNull())
        return value.isNull() ||
               (value.type() == Value::Type::Text && detail::trimmedRight(value.text()).empty());
    if (isTextType(field.dataType())) {
        const std::string keyText = key.type() == Value::Type::Text ? key.text() : std::string();
        if (value.isNull())
            return keyText.empty() && key.type() == Value::Type::Text;
        std::string_view have = value.text();
        std::string_view want = keyText;
        if (field.dataType() == FieldType::FixedText) {
            have = detail::trimmedRight(have);
            want = detail::trimmedRight(want);
        }
        // Declared out here because have and want become views into these strings and are still
        // read after the block.
        std::string foldedHave;
        std::string foldedWant;
        if (options.caseInsensitive) {
            foldedHave = Windows1252::foldCase(have);
            foldedWant = Windows1252::foldCase(want);
            have = foldedHave;
            want = foldedWant;
        }
        return options.partialKey ? have.starts_with(want) : have == want;
    }
    if (value.isNull())
        return false;
    // Relies on locate() having converted the key to the field's type.
    return value == key;
}

} // namespace

int DataSet::recNo() const {
    if (!active())
        return 0;
    if (m_state == DataSetState::Insert)
        return m_insertIndex + 1;
    return m_current + 1;
}

void DataSet::scrolled() {
    calculateFields();
    notifyDataChange(nullptr);
    fire(afterScroll, *this);
}

void DataSet::first() {
    checkBrowseMode();
    fire(beforeScroll, *this);
    m_current = isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = isEmpty();
    scrolled();
}

void DataSet::last() {
    checkBrowseMode();
    fire(beforeScroll, *this);
    m_current = recordCount() - 1;
    m_eof = true;
    m_bof = isEmpty();
    scrolled();
}

void DataSet::next() {
    moveBy(1);
}

void DataSet::prior() {
    moveBy(-1);
}

int DataSet::moveBy(int distance) {
    checkBrowseMode();
    if (distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    fire(beforeScroll, *this);
    m_eof = false;
    m_bof = false;
    int moved = 0;
    if (distance > 0) {
        const int room = recordCount() - 1 - m_current;
        // A move beyond the end stops at the last row and sets m_eof; landing exactly on it does
        // not. With ten rows, next() from position 8 reaches 9 with m_eof false, and another
        // next() moves 0 rows and sets it, so a loop until m_eof also visits the last row.
        moved = distance <= room ? distance : room;
        if (moved < distance)
            m_eof = true;
    } else {
        const int room = m_current;
        moved = -distance <= room ? distance : -room;
        // Both numbers are negative here: -5 from position 2 moves -2, which is greater than -5,
        // so m_bof is set and 2 is returned.
        if (moved > distance)
            m_bof = true;
    }
    m_current += moved;
    scrolled();
    return moved < 0 ? -moved : moved;
}

bool DataSet::locate(std::string_view fieldName, const Value& value, LocateOptions options) {
    checkActive();
    const Field& field = fieldByName(fieldName);
    Value key = value;
    if (!key.isNull() && !isTextType(field.dataType())) {
        // The key in the field's own type ("12" finds 12 in an integer field).
        if (key.type() == Value::Type::Text) {
            const std::string_view text = detail::trimmed(key.text());
            switch (field.dataType()) {
            case FieldType::Integer:
                if (auto parsed = detail::parseInteger(text))
                    key = Value(*parsed);
                break;
            case FieldType::Float:
                if (auto parsed = detail::parseFloat(text))
                    key = Value(*parsed);
                break;
            case FieldType::DateTime:
                if (auto parsed = detail::parseDateTime(text))
                    key = Value::dateTime(*parsed);
                break;
            case FieldType::Boolean:
                if (auto parsed = detail::parseBoolean(text))
                    key = Value(*parsed);
                break;
            default:
                break;
            }
        } else if (field.dataType() == FieldType::Float && key.type() == Value::Type::Integer) {
            key = Value(key.number());
        } else if (field.dataType() == FieldType::DateTime && key.type() == Value::Type::Float) {
            key = Value::dateTime(key.number());
        }
    }
    checkBrowseMode();
    // Fires even if the search then finds nothing; afterScroll follows on success alone.
    fire(beforeScroll, *this);
    int found = -1;
    {
        // m_calcValues has room for one row and is overwritten for each row tested on a calculated
        // field, so the current row's values are put back afterwards, also on an exception.
        std::vector<Value> savedCalc = m_calcValues;
        try {
            for (int row = 0; row < recordCount() && found < 0; ++row) {
                // Lets field.value() read the row under test while m_current stays put, so a
                // failed search leaves position and flags unchanged.
                m_overrideRow = row;
                if (field.isCalculated())
                    calculateFields();
                if (matches(field, field.value(), key, options))
                    found = row;
            }
        } catch (...) {
            m_overrideRow = noOverride;
            m_calcValues = std::move(savedCalc);
            throw;
        }
        m_overrideRow = noOverride;
        m_calcValues = std::move(savedCalc);
    }
    if (found < 0)
        return false;
    m_current = found;
    m_eof = false;
    m_bof = false;
    scrolled();
    return true;
}

} // namespace pqv::data
