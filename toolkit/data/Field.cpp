/*
 * Converts between the typed value a data set row holds and the text, numbers, Booleans and dates
 * that callers read or assign through a field. A field holds no value of its own: reads ask the
 * data set for the active row's value and convert it, and the set-value calls first bring the
 * input to the field's type, then hand it to the data set to be written. Input that cannot be
 * converted raises a DataSetError with a Portuguese message. The view-returning reads share one
 * mutable buffer per field, so a later view read may overwrite the text behind an earlier one.
 */
#include "toolkit/data/Field.h"

#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSetError.h"
#include "toolkit/data/Windows1252.h"
#include "toolkit/data/detail/FieldChecks.h"
#include "toolkit/data/detail/TextFormat.h"

#include <charconv>
#include <cmath>

namespace pqv::data {

namespace {

// Lower-case so that it fits inside a sentence, e.g. "o campo 'NMORCA' em cdsOrca"; the " em ..."
// part is dropped for a data set without a name.
std::string describe(const Field& field) {
    const std::string& owner = field.dataSet().name();
    return "o campo '" + field.fieldName() + "'" + (owner.empty() ? std::string() : " em " + owner);
}

[[noreturn]] void invalidText(const Field& field, std::string_view text, const char* kind) {
    throw DataSetError("'" + std::string(text) + "' não é " + kind + " válido para " + describe(field) + ".");
}

[[noreturn]] void cannotConvert(const Field& field, const Value& value) {
    (void)value;
    throw DataSetError("Valor incompatível com " + describe(field) + " (" +
                       std::string(fieldTypeName(field.dataType())) + ").");
}

// Counts characters rather than bytes, so an accented letter takes one position whatever its
// encoded length: "não" with size 5 gets two blanks. Text already at or over the size comes back
// unchanged; nothing is cut here.
std::string padded(std::string text, int size) {
    const std::size_t characters = Windows1252::characterCount(text);
    if (characters < static_cast<std::size_t>(size))
        text.append(static_cast<std::size_t>(size) - characters, ' ');
    return text;
}

// Taken by value so that a caller who moves a text value in gets its string moved out, without a
// copy. Null and unassigned both give the empty text.
std::string textOf(Value value) {
    switch (value.type()) {
    case Value::Type::Null:
    case Value::Type::Unassigned:
        return {};
    case Value::Type::Text:
        return std::move(value).text();
    case Value::Type::Integer:
        return std::to_string(value.integer());
    case Value::Type::Float:
        return detail::formatFloat(value.number());
    case Value::Type::Boolean:
        return value.boolean() ? "True" : "False";
    case Value::Type::DateTime:
        return detail::formatDateTime(value.dateTime());
    }
    return {};
}

// textOf(value) written into `out`, reusing its storage where the text is made here.
void assignTextOf(const Value& value, std::string& out) {
    switch (value.type()) {
    case Value::Type::Null:
    case Value::Type::Unassigned:
        out.clear();
        return;
    case Value::Type::Integer: {
        // The longest 64-bit integer, -9223372036854775808, has 20 characters, so the conversion
        // always fits and its error code needs no check.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.integer()).ptr;
        out.assign(digits, end);
        return;
    }
    case Value::Type::Boolean:
        out.assign(value.boolean() ? "True" : "False");
        return;
    // Text, Float and DateTime come here; the string made by textOf replaces the one in `out`.
    default:
        out = textOf(value);
    }
}

// A value typed as text into a field of another type: blank text is null, else the text must parse.
template <typename Parse, typename Make>
Value fromText(const Field& field, const std::string& text, Parse parse, Make make, const char* kind) {
    // Text of blanks alone counts as empty too, so clearing an entry of a number or date field
    // stores null instead of raising.
    if (detail::trimmed(text).empty())
        return Value();
    if (auto parsed = parse(text))
        return make(*parsed);
    invalidText(field, text, kind);
}

// The value as the field stores it: of the field's type (or null), text checked and padded. A text value
// given is moved into the stored one, never copied.
Value toStored(const Field& field, Value value) {
    // Null is accepted for every field type and skips the text checks and the padding; an
    // unassigned value is refused for every type.
    if (value.isNull())
        return value;
    if (value.isUnassigned())
        cannotConvert(field, value);
    switch (field.dataType()) {
    case FieldType::Text:
    case FieldType::FixedText: {
        std::string text = textOf(std::move(value));
        // Runs before the general check so that a refusal is worded with the name the user knows;
        // the check below words its message with the field and data set.
        if (!field.nameForUser().empty())
            detail::checkTypedText(text, field.nameForUser());
        detail::checkText(text, field.size(), [&] { return describe(field); });
        // Padding comes after the size check, so the length checked is that of the text as given.
        if (field.dataType() == FieldType::FixedText)
            text = padded(std::move(text), field.size());
        return Value(std::move(text));
    }
    case FieldType::Integer:
        switch (value.type()) {
        case Value::Type::Integer:
            return value;
        case Value::Type::Boolean:
            return Value(static_cast<std::int64_t>(value.boolean() ? 1 : 0));
        case Value::Type::Float: {
            const double number = value.number();
            // Only whole numbers are stored: 2.0 becomes 2, while 2.5 is refused. NaN fails the
            // first comparison and infinity the second. The bound lies just under 2^63 (about
            // 9.223e18), which keeps the cast within the 64-bit range.
            if (std::trunc(number) == number && std::fabs(number) < 9.2e18)
                return Value(static_cast<std::int64_t>(number));
            cannotConvert(field, value);
        }
        case Value::Type::Text:
            return fromText(
                field, value.text(), detail::parseInteger, [](std::int64_t number) { return Value(number); },
                "um número inteiro");
        default:
            cannotConvert(field, value);
        }
    case FieldType::Float:
        switch (value.type()) {
        case Value::Type::Integer:
        case Value::Type::Float:
        case Value::Type::DateTime:
            // A date-time becomes its day count, with the time of day as the fraction.
            return Value(value.number());
        case Value::Type::Text:
            return fromText(
                field, value.text(), detail::parseFloat, [](double number) { return Value(number); },
                "um número");
        default:
            cannotConvert(field, value);
        }
    case FieldType::Boolean:
        switch (value.type()) {
        case Value::Type::Boolean:
            return value;
        case Value::Type::Integer:
            return Value(value.integer() != 0);
        case Value::Type::Text:
            return fromText(
                field, value.text(), detail::parseBoolean, [](bool flag) { return Value(flag); },
                "um valor lógico");
        default:
            cannotConvert(field, value);
        }
    case FieldType::DateTime:
        switch (value.type()) {
        case Value::Type::DateTime:
            return value;
        case Value::Type::Integer:
        case Value::Type::Float:
            // The number is taken as a day count: 1.5 is noon on 31/12/1899, since day 0 is
            // 30/12/1899.
            return Value::dateTime(value.number());
        case Value::Type::Text:
            return fromText(
                field, value.text(), detail::parseDateTime, [](double days) { return Value::dateTime(days); },
                "uma data");
        default:
            cannotConvert(field, value);
        }
    }
    // Reached only when the field's type matches no case above; each case returns or raises.
    cannotConvert(field, value);
}

} // namespace

Field::Field(DataSet& dataSet, std::string name, FieldType type, int size, FieldKind kind)
    : m_dataSet(&dataSet)
    , m_name(std::move(name))
    , m_type(type)
    , m_size(size)
    , m_kind(kind) {}

void Field::setSize(int size) {
    // Setting the size it already has is accepted even while the data set is open; only a real
    // change meets the checks below.
    if (size == m_size)
        return;
    if (m_dataSet->active())
        throw DataSetError("Não é possível mudar o tamanho do campo '" + m_name + "' com " +
                           m_dataSet->label() + " aberto.");
    if (!isTextType(m_type) || size < 1)
        throw DataSetError("Tamanho inválido para o campo '" + m_name + "' de " + m_dataSet->label() + ".");
    m_size = size;
}

bool Field::isNull() const {
    return value().isNull();
}

Value Field::value() const {
    return m_dataSet->readValue(*this);
}

void Field::setValue(const Value& value) {
    // The conversion finishes before the data set is called, so a refused value raises before any
    // of the write's events run.
    m_dataSet->writeValue(*this, toStored(*this, value));
}

void Field::setValue(Value&& value) {
    m_dataSet->writeValue(*this, toStored(*this, std::move(value)));
}

void Field::clear() {
    // Stores a real null, also in text fields, unlike setAsString(""), which stores an empty text
    // there (padded with blanks in a FixedText field).
    setValue(Value());
}

std::string Field::asString() const {
    if (isTextType(m_type)) {
        // Made straight from the text where it is, or moved out of the scratch a padded text went into.
        std::string_view text;
        if (m_dataSet->readCurrentShortText(*this, text))
            return std::string(text);
        std::string scratch;
        m_dataSet->readTextView(*this, scratch, text);
        // The view points into the scratch only when the data set had to build the text there;
        // then the string itself is returned instead of being copied again.
        if (text.data() == scratch.data())
            return scratch;
        return std::string(text);
    }
    return textOf(value());
}

std::string_view Field::asStringView() const {
    if (isTextType(m_type)) {
        std::string_view text;
        if (m_dataSet->readCurrentShortText(*this, text))
            return text;
        // The field's own buffer is passed, not a local one, because the returned view may refer
        // to it after this call ends.
        m_dataSet->readTextView(*this, m_viewText, text);
        return text;
    }
    assignTextOf(value(), m_viewText);
    return m_viewText;
}

void Field::setAsString(std::string_view text) {
    setValue(Value(text));
}

void Field::setAsString(std::string&& text) {
    setValue(Value(std::move(text)));
}

// Fractions round to the nearest integer, halves away from zero: 2.5 reads 3 and -2.5 reads -3.
// This is looser than storing, where an Integer field refuses 2.5. Blank text reads 0, but other
// text that does not parse raises.
std::int64_t Field::asInteger() const {
    const Value current = value();
    switch (current.type()) {
    case Value::Type::Integer:
        return current.integer();
    case Value::Type::Float:
    case Value::Type::DateTime:
        return static_cast<std::int64_t>(std::llround(current.number()));
    case Value::Type::Boolean:
        return current.boolean() ? 1 : 0;
    case Value::Type::Text:
        if (detail::trimmed(current.text()).empty())
            return 0;
        if (auto parsed = detail::parseInteger(current.text()))
            return *parsed;
        invalidText(*this, current.text(), "um número inteiro");
    default:
        return 0;
    }
}

void Field::setAsInteger(std::int64_t value) {
    setValue(Value(value));
}

// Date-times read as their day count and Booleans as 1 or 0. Blank text reads 0; text that does
// not parse raises.
double Field::asFloat() const {
    const Value current = value();
    switch (current.type()) {
    case Value::Type::Integer:
    case Value::Type::Float:
    case Value::Type::DateTime:
        return current.number();
    case Value::Type::Boolean:
        return current.boolean() ? 1 : 0;
    case Value::Type::Text:
        if (detail::trimmed(current.text()).empty())
            return 0;
        if (auto parsed = detail::parseFloat(current.text()))
            return *parsed;
        invalidText(*this, current.text(), "um número");
    default:
        return 0;
    }
}

void Field::setAsFloat(double value) {
    setValue(Value(value));
}

// Any non-zero integer reads true. Float and DateTime values take the default branch and read
// false, whatever their number.
bool Field::asBoolean() const {
    const Value current = value();
    switch (current.type()) {
    case Value::Type::Boolean:
        return current.boolean();
    case Value::Type::Integer:
        return current.integer() != 0;
    case Value::Type::Text:
        if (detail::trimmed(current.text()).empty())
            return false;
        if (auto parsed = detail::parseBoolean(current.text()))
            return *parsed;
        invalidText(*this, current.text(), "um valor lógico");
    default:
        return false;
    }
}

void Field::setAsBoolean(bool value) {
    setValue(Value(value));
}

// Plain numbers are returned as day counts, so 1.25 means 31/12/1899 at 06:00. A Boolean reads 0,
// like null.
double Field::asDateTime() const {
    const Value current = value();
    switch (current.type()) {
    case Value::Type::Integer:
    case Value::Type::Float:
    case Value::Type::DateTime:
        return current.number();
    case Value::Type::Text:
        if (detail::trimmed(current.text()).empty())
            return 0;
        if (auto parsed = detail::parseDateTime(current.text()))
            return *parsed;
        invalidText(*this, current.text(), "uma data");
    default:
        return 0;
    }
}

void Field::setAsDateTime(double days) {
    setValue(Value::dateTime(days));
}

std::string Field::text() const {
    if (onGetText) {
        std::string result;
        // The cast is needed because handlers take a non-const field. The handler's text fully
        // replaces the value's: if it sets nothing, the result is empty and asString() is not
        // consulted.
        onGetText(const_cast<Field&>(*this), result, false);
        return result;
    }
    return asString();
}

std::string Field::displayText() const {
    if (onGetText) {
        std::string result;
        onGetText(const_cast<Field&>(*this), result, true);
        return result;
    }
    return asString();
}

std::string_view Field::displayTextView() const {
    if (!onGetText)
        return asStringView();
    // The handler writes into a text of its own: it may read this field's views meanwhile.
    std::string result;
    onGetText(const_cast<Field&>(*this), result, true);
    // Moved in only once the handler has returned; from here on, earlier views into this buffer
    // are no longer valid.
    m_viewText = std::move(result);
    return m_viewText;
}

void Field::focusControl() {
    m_dataSet->focusControl(*this);
}

void Field::setText(std::string_view text) {
    // A handler takes over completely: the typed text reaches the row only if the handler assigns
    // it, for instance through setAsString.
    if (onSetText)
        onSetText(*this, text);
    else
        setAsString(text);
}

} // namespace pqv::data
