#pragma once

#include "toolkit/data/Value.h"

#include <string>
#include <string_view>

namespace pqv::framework {

// A named parameter of a query (":P_CDFILIAL" in the statement, named "P_CDFILIAL" here). It has no
// value until one is assigned; a query refuses to run while any of its parameters has none.
class QueryParameter {
public:
    explicit QueryParameter(std::string name)
        : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    bool hasValue() const { return m_hasValue; }
    const data::Value& value() const { return m_value; }
    void setValue(data::Value value) {
        m_value = std::move(value);
        m_hasValue = true;
    }
    // The value as text ("" for null or no value; other kinds as the value's own text).
    std::string asString() const {
        return m_value.type() == data::Value::Type::Text ? m_value.text() : std::string();
    }
    void setAsString(std::string_view text) { setValue(data::Value(text)); }
    // The value becomes null (a value, bound as NULL).
    void clear() { setValue(data::Value()); }

private:
    std::string m_name;
    data::Value m_value;
    bool m_hasValue = false;
};

} // namespace pqv::framework
