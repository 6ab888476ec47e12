/*
 * Keeps a value as a type tag beside a variant, and the tag decides what the value is: Null and
 * Unassigned both leave the variant empty, Float and DateTime both hold a double. Constructors and
 * factories set the two together. Accessors test the tag before they read the variant and raise
 * through wrongType on a mismatch; number() is the one that accepts several types.
 */
#include "toolkit/data/Value.h"

#include "toolkit/data/DataSetError.h"

#include <cmath>

namespace pqv::data {

namespace {

const char* typeName(Value::Type type) {
    switch (type) {
    case Value::Type::Null:
        return "nulo";
    case Value::Type::Unassigned:
        return "não atribuído";
    case Value::Type::Text:
        return "texto";
    case Value::Type::Integer:
        return "inteiro";
    case Value::Type::Float:
        return "ponto flutuante";
    case Value::Type::Boolean:
        return "lógico";
    case Value::Type::DateTime:
        return "data e hora";
    }
    return "desconhecido";
}

[[noreturn]] void wrongType(Value::Type held, const char* wanted) {
    throw DataSetError(std::string("Valor do tipo ") + typeName(held) + " lido como " + wanted + ".");
}

} // namespace

Value::Value(std::string text)
    : m_type(Type::Text)
    , m_data(std::move(text)) {}

Value::Value(std::string_view text)
    : Value(std::string(text)) {}

// Without this overload a string literal would turn into a Boolean, since the language prefers
// pointer to bool over a conversion to a string class.
Value::Value(const char* text) {
    if (text) { // a null pointer is the null value, not a text
        m_type = Type::Text;
        m_data = std::string(text);
    }
}

Value::Value(std::int64_t integer)
    : m_type(Type::Integer)
    , m_data(integer) {}

Value::Value(int integer)
    : Value(static_cast<std::int64_t>(integer)) {}

Value::Value(double number)
    : m_type(Type::Float)
    , m_data(number) {}

Value::Value(bool boolean)
    : m_type(Type::Boolean)
    , m_data(boolean) {}

Value Value::unassigned() {
    Value value;
    value.m_type = Type::Unassigned;
    return value;
}

Value Value::dateTime(double days) {
    Value value(days);
    // Only the tag tells a date-time from a plain float, so it is replaced after the double is
    // stored.
    value.m_type = Type::DateTime;
    return value;
}

const std::string& Value::text() const& {
    if (m_type != Type::Text)
        wrongType(m_type, "texto");
    return std::get<std::string>(m_data);
}

std::string Value::text() && {
    if (m_type != Type::Text)
        wrongType(m_type, "texto");
    // The value keeps the type Text afterwards, with unspecified characters.
    return std::move(std::get<std::string>(m_data));
}

std::int64_t Value::integer() const {
    if (m_type != Type::Integer)
        wrongType(m_type, "inteiro");
    return std::get<std::int64_t>(m_data);
}

// Integers are converted, so those beyond 2^53 may lose their last digits; integer() reads them
// exactly.
double Value::number() const {
    if (m_type == Type::Integer)
        return static_cast<double>(std::get<std::int64_t>(m_data));
    if (m_type != Type::Float && m_type != Type::DateTime)
        wrongType(m_type, "número");
    return std::get<double>(m_data);
}

bool Value::boolean() const {
    if (m_type != Type::Boolean)
        wrongType(m_type, "lógico");
    return std::get<bool>(m_data);
}

double Value::dateTime() const {
    if (m_type != Type::DateTime)
        wrongType(m_type, "data e hora");
    return std::get<double>(m_data);
}

bool Value::operator==(const Value& other) const {
    // No conversion is made between types: the integer 1 differs from the float 1.0, and null from
    // unassigned although both have an empty variant.
    if (m_type != other.m_type)
        return false;
    if (m_type == Type::Float || m_type == Type::DateTime) {
        const double a = std::get<double>(m_data);
        const double b = std::get<double>(other.m_data);
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    return m_data == other.m_data;
}

} // namespace pqv::data
