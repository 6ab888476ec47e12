#pragma once

#include "appserver/model/QuoteFilter.h"
#include "appserver/store/SqlDialect.h"
#include "appserver/store/SqlValue.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How the store's queries build their statement texts: parameters bound in order, lists expanded by the
// database, a quote filter's conditions.
namespace pqv::appserver {

// A statement text with its parameters numbered as they are added.
class StatementBuilder {
public:
    StatementBuilder(SqlDialect dialect, std::string text)
        : m_dialect(dialect)
        , m_text(std::move(text)) {}

    StatementBuilder& operator<<(std::string_view text) {
        m_text += text;
        return *this;
    }

    std::string bind(SqlValue value) {
        m_parameters.push_back(std::move(value));
        std::string placeholder = "$";
        placeholder += std::to_string(m_parameters.size());
        return placeholder;
    }

    // "column IN (the codes)", the codes bound as one parameter, a JSON array that the database expands:
    // lists of any length share one statement. An empty list matches nothing.
    void addInList(std::string_view column, const std::vector<std::string>& values);

    const std::string& text() const { return m_text; }
    const std::vector<SqlValue>& parameters() const { return m_parameters; }

private:
    SqlDialect m_dialect;
    std::string m_text;
    std::vector<SqlValue> m_parameters;
};

// The conditions of a quote filter on the quotes of the alias "o", after a WHERE.
void addQuoteConditions(StatementBuilder& statement, const QuoteFilter& filter);

} // namespace pqv::appserver
