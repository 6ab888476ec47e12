#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace pqv::data {

// A field value as it is handed out and taken in: null, text (UTF-8), integer, floating point, Boolean
// or date-time. Deltas also carry "unassigned" (the field did not change), which is distinct from null
// (the field changed to null). Null is distinct from the empty text.
class Value {
public:
    enum class Type : std::uint8_t { Null, Unassigned, Text, Integer, Float, Boolean, DateTime };

    Value() = default; // null
    Value(std::string text);
    Value(std::string_view text);
    Value(const char* text); // nullptr gives null
    Value(std::int64_t integer);
    Value(int integer);
    Value(double number);
    Value(bool boolean);

    static Value null() { return Value(); }
    static Value unassigned();
    // A date-time: days since 30/12/1899, the time of day as the fraction.
    static Value dateTime(double days);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isUnassigned() const { return m_type == Type::Unassigned; }

    // The held value; each raises DataSetError when the value is of another type.
    const std::string& text() const&;
    std::string text() &&; // moves the text out
    std::int64_t integer() const;
    double number() const; // Float, also Integer and DateTime
    bool boolean() const;
    double dateTime() const;

    // Same type and same value (NaN equals NaN here, so that rows compare by content).
    bool operator==(const Value& other) const;

private:
    struct Unassigned {
        bool operator==(const Unassigned&) const = default;
    };
    Type m_type = Type::Null;
    std::variant<std::monostate, std::string, std::int64_t, double, bool> m_data;
};

} // namespace pqv::data
