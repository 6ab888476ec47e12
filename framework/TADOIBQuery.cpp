/*
 * Fills a read-only data set from one SELECT on the local database. setSql() derives the
 * parameters from the statement, the caller gives them values, and open() checks them, runs the
 * select, converts the result into a packet and loads it. Since open() does nothing while the
 * query is active, a changed parameter takes effect only after a close and a new open. A registry
 * of living queries lets code that holds a plain DataSet reach this open().
 */
#include "framework/TADOIBQuery.h"

#include "framework/LocalDatabase.h"
#include "framework/LocalDatabaseError.h"
#include "framework/QueryResult.h"
#include "framework/detail/SqlText.h"
#include "toolkit/data/DataSetError.h"
#include "toolkit/data/PacketBuilder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>

namespace pqv::framework {

namespace {

// The data sets that are queries, so that code holding a query as a plain data set opens it as one.
std::set<const data::DataSet*>& queries() {
    // Created by the first query's constructor, so it is complete before that query is and
    // outlives even queries with static storage.
    static std::set<const data::DataSet*> registered;
    return registered;
}

// Serves parameter and column names alike, so "Nome" and "NOME" count as the same column in
// buildPacket().
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& ch : result)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return result;
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10: "São" has 4
// bytes and counts as 3.
int characterCount(std::string_view text) {
    return static_cast<int>(std::count_if(
        text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

// The size in parentheses of a declared type ("VARCHAR(30)" gives 30), if any.
std::optional<int> declaredSize(std::string_view type) {
    auto open = type.find('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    int size = 0;
    bool digits = false;
    // Stops at the first character that is not a digit, so "NUMERIC(10,2)" gives 10.
    for (std::size_t i = open + 1; i < type.size() && std::isdigit(static_cast<unsigned char>(type[i]));
         ++i) {
        size = size * 10 + (type[i] - '0');
        digits = true;
        // Checked after each digit, so size is at most 1,000,000 before the next multiplication
        // and cannot overflow an int.
        if (size > 1'000'000)
            return std::nullopt;
    }
    return digits && size > 0 ? std::optional<int>(size) : std::nullopt;
}

// Days since 30/12/1899 of "yyyy-mm-dd" with an optional time "hh:mm[:ss]" after a blank or a "T".
std::optional<double> isoDateTime(std::string_view text) {
    using namespace std::chrono;
    // Reads exactly `length` digits at a fixed position; a text that ends too early or has another
    // character there gives no value.
    auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        if (at + length > text.size())
            return std::nullopt;
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    // The separators are tested last: a day that was read proves there are at least 10 characters,
    // so indexes 4 and 7 exist.
    if (!y || !m || !d || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    year_month_day date { year { *y }, month { static_cast<unsigned>(*m) },
                          day { static_cast<unsigned>(*d) } };
    // Refuses dates that are not in the calendar, such as 2023-02-29.
    if (!date.ok())
        return std::nullopt;
    // 1900-01-01 gives 2, and 1899-12-30 itself gives 0.
    double days = (sys_days(date) - sys_days(year { 1899 } / December / 30)).count();
    if (text.size() == 10)
        return days;
    // From here on the text is longer than a date, so it must hold at least "hh:mm"; a date
    // followed by less is refused as a whole.
    auto hh = number(11, 2), mm = number(14, 2);
    if ((text[10] != ' ' && text[10] != 'T') || !hh || !mm || text[13] != ':' || *hh > 23 || *mm > 59)
        return std::nullopt;
    int ss = 0;
    if (text.size() > 16) {
        auto s = number(17, 2);
        if (text[16] != ':' || !s || *s > 59)
            return std::nullopt;
        ss = *s;
    }
    // The time is a fraction of the day: 18:00 is 64800 / 86400 = 0.75.
    return days + (*hh * 3600 + *mm * 60 + ss) / 86400.0;
}

std::string numberText(const data::Value& value) {
    if (value.type() == data::Value::Type::Integer)
        return std::to_string(value.integer());
    // to_string writes six decimals, so 2.5 comes as "2.500000" and is cut to "2.5". For 100 the
    // zeros go only as far as the point, leaving "100." and then "100".
    std::string text = std::to_string(value.number());
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// The characters of the longest value of a column, as text (at least 1).
int longestText(const QueryResult& result, std::size_t column) {
    // Starting at 1 keeps a text field from getting width 0 when there are no rows or only nulls
    // and empty texts.
    int longest = 1;
    for (const auto& row : result.rows) {
        const data::Value& value = row[column];
        if (value.type() == data::Value::Type::Text)
            longest = std::max(longest, characterCount(value.text()));
        else if (!value.isNull())
            longest = std::max(longest, characterCount(numberText(value)));
    }
    return longest;
}

// The field a column becomes when no field of its name is declared. A text column is as wide as its
// declared type says, or wider when a stored text is longer (the database does not enforce the width),
// so that the query shows every text whole.
data::FieldDef inferField(const QueryResult& result, std::size_t column) {
    const QueryColumn& source = result.columns[column];
    const std::string type = upper(source.declaredType);
    auto contains = [&](const char* part) {
        return type.find(part) != std::string::npos;
    };
    data::FieldDef def;
    def.name = source.name;

    // Refuses the column by its declaration, so the query fails even when it returns no rows.
    if (contains("BLOB"))
        throw LocalDatabaseError("A coluna '" + source.name +
                                 "' é binária, e a consulta não lê dados binários.");
    // The tests look for parts of the type name and the first match wins, so their order is part
    // of the rule.
    if (contains("DATE") || contains("TIME")) {
        def.type = data::FieldType::DateTime;
    } else if (contains("BOOL")) {
        def.type = data::FieldType::Boolean;
    } else if (contains("INT")) {
        def.type = data::FieldType::Integer;
    } else if (contains("CHAR") || contains("CLOB") || contains("TEXT")) {
        // Separates padded from varying text: "CHAR(4)" becomes FixedText, while "VARCHAR(30)" and
        // "CHARACTER VARYING(30)" become Text.
        bool varying = contains("VARCHAR") || contains("VARYING") || contains("CLOB") || contains("TEXT");
        def.type = varying ? data::FieldType::Text : data::FieldType::FixedText;
        // With VARCHAR(30) and a stored text of 34 characters the size is 34; a type without a
        // size, such as TEXT, takes the longest value.
        def.size = std::max(declaredSize(type).value_or(0), longestText(result, column));
    } else if (contains("REAL") || contains("FLOA") || contains("DOUB") || contains("NUM") ||
               contains("DEC")) {
        def.type = data::FieldType::Float;
    } else {
        // An expression: its values decide.
        bool anyText = false, anyFloat = false, anyInteger = false;
        for (const auto& row : result.rows) {
            switch (row[column].type()) {
            case data::Value::Type::Text:
                anyText = true;
                break;
            case data::Value::Type::Float:
                anyFloat = true;
                break;
            case data::Value::Type::Integer:
                anyInteger = true;
                break;
            default:
                break;
            }
        }
        // One text makes the whole column text, because numbers can be written as text but not the
        // reverse. Without any value to judge by, it is text as well. Integers mixed with floats
        // become Float.
        if (anyText || (!anyFloat && !anyInteger)) {
            def.type = data::FieldType::Text;
            def.size = longestText(result, column);
        } else {
            def.type = anyFloat ? data::FieldType::Float : data::FieldType::Integer;
        }
    }
    return def;
}

// A database value as a value of the field's type.
data::Value convert(const data::Value& value, const data::FieldDef& def) {
    using Type = data::Value::Type;
    if (value.isNull())
        return value;
    // Always throws; the declared return type only lets it stand in a conditional expression or a
    // return statement.
    auto misfit = [&]() -> data::Value {
        throw LocalDatabaseError("O valor da coluna '" + def.name + "' não serve para um campo do tipo " +
                                 std::string(data::fieldTypeName(def.type)) + ".");
    };
    switch (def.type) {
    case data::FieldType::Text:
    case data::FieldType::FixedText:
        // Uses the same numberText() that longestText() measures, so a number shown as text fits
        // the width worked out for it.
        return value.type() == Type::Text ? value : data::Value(numberText(value));
    case data::FieldType::Integer:
        if (value.type() == Type::Integer)
            return value;
        // Takes a float only when it is whole: 3.0 becomes 3, 3.5 is refused. Below 9.0e15 a
        // double still holds every integer exactly and the cast cannot overflow.
        if (value.type() == Type::Float && std::floor(value.number()) == value.number() &&
            std::fabs(value.number()) < 9.0e15)
            return data::Value(static_cast<std::int64_t>(value.number()));
        return misfit();
    case data::FieldType::Float:
        return value.type() == Type::Text ? misfit() : data::Value(value.number());
    case data::FieldType::Boolean:
        return value.type() == Type::Text ? misfit() : data::Value(value.number() != 0.0);
    case data::FieldType::DateTime:
        // Text must be an ISO date, or the row is refused; a number is taken as the day count
        // itself.
        if (value.type() == Type::Text) {
            auto days = isoDateTime(value.text());
            return days ? data::Value::dateTime(*days) : misfit();
        }
        return data::Value::dateTime(value.number());
    }
    return misfit();
}

} // namespace

TADOIBQuery::TADOIBQuery(std::string name)
    : data::DataSet(std::move(name)) {
    setReadOnly(true);
    queries().insert(this);
}

TADOIBQuery::~TADOIBQuery() {
    // Without this, a later data set created at the same address would be mistaken for a query.
    queries().erase(this);
}

void TADOIBQuery::setSql(std::string sql) {
    // Closes first, so that rows of the old statement are not left under the new one.
    close();
    m_sql = std::move(sql);
    std::vector<QueryParameter> params;
    for (std::string& name : detail::parameterNames(m_sql))
        params.emplace_back(std::move(name));
    // Replaces the whole list: values assigned before are lost even when the new statement has the
    // same names, and references from paramByName() become invalid.
    m_params = std::move(params);
}

void TADOIBQuery::setSql(const std::vector<std::string>& lines) {
    std::string sql;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines are joined with a line break, not a blank, so that a "--" comment ends with its
        // own line.
        if (i > 0)
            sql += '\n';
        sql += lines[i];
    }
    setSql(std::move(sql));
}

// The reference is good until the next setSql(). An unknown name raises an error instead of adding
// a parameter.
QueryParameter& TADOIBQuery::paramByName(std::string_view name) {
    for (QueryParameter& param : m_params) {
        if (sameName(param.name(), name))
            return param;
    }
    throw LocalDatabaseError("Parâmetro '" + std::string(name) + "' não encontrado em " + queryLabel() + ".");
}

std::string TADOIBQuery::queryLabel() const {
    return name().empty() ? std::string("consulta") : name();
}

void TADOIBQuery::open() {
    if (active())
        return;
    // The query's own connection comes first; the host's database is only the fallback.
    LocalDatabase* database = m_database ? m_database : LocalDatabase::hostDatabase();
    if (!database)
        throw LocalDatabaseError("A consulta " + queryLabel() +
                                 " não tem conexão com o banco de dados local.");
    if (detail::firstKeyword(m_sql) != "SELECT")
        throw LocalDatabaseError("A consulta " + queryLabel() + " só executa comandos SELECT.");

    std::vector<BoundParameter> bound;
    for (const QueryParameter& param : m_params) {
        // Null is not the same as no value: a parameter set with clear() passes and is bound as
        // NULL.
        if (!param.hasValue())
            throw LocalDatabaseError("O parâmetro '" + param.name() + "' da consulta " + queryLabel() +
                                     " não tem valor.");
        bound.push_back({ param.name(), param.value() });
    }
    // The select and the conversion finish before setData() is called, so a failure in either
    // leaves the data set closed.
    QueryResult result = database->select(m_sql, bound);
    setData(buildPacket(result));
}

void TADOIBQuery::setActive(bool active) {
    if (active)
        open();
    else
        close();
}

data::Packet TADOIBQuery::buildPacket(const QueryResult& result) {
    std::vector<data::FieldDef> defs;
    for (std::size_t column = 0; column < result.columns.size(); ++column) {
        const QueryColumn& source = result.columns[column];
        // Fields are found by name, so two columns of one name could not be told apart; a join
        // that returns NOME from two tables needs an alias for one.
        for (std::size_t other = 0; other < column; ++other) {
            if (sameName(result.columns[other].name, source.name))
                throw LocalDatabaseError("A consulta " + queryLabel() + " traz duas colunas chamadas '" +
                                         source.name + "'.");
        }
        // A declared field decides the column's type. A calculated field of that name does not,
        // and the column is then inferred like an undeclared one.
        data::Field* declared = findField(source.name);
        if (declared && !declared->isCalculated()) {
            // A declared text field grows to the longest stored text: the query is read-only, and a
            // long name must not keep it from opening.
            if (data::isTextType(declared->dataType()))
                declared->setSize(std::max(declared->size(), longestText(result, column)));
            // Filled after the field has grown, so the packet takes the field's new size.
            data::FieldDef def;
            def.name = source.name;
            def.type = declared->dataType();
            def.size = declared->size();
            defs.push_back(def);
        } else {
            defs.push_back(inferField(result, column));
        }
    }
    // The definitions stand in column order, and each row must add its values in that same order.
    data::PacketBuilder builder(defs);
    for (const auto& row : result.rows) {
        builder.beginRow();
        for (std::size_t column = 0; column < defs.size(); ++column)
            builder.add(convert(row[column], defs[column]));
        builder.endRow();
    }
    return builder.finish();
}

void TADOIBQuery::openDataSet(data::DataSet& dataSet) {
    // Calls open() through the derived type, so the statement runs even though the caller knows
    // only the base class.
    if (TADOIBQuery* query = fromDataSet(dataSet))
        query->open();
    else
        dataSet.open();
}

TADOIBQuery* TADOIBQuery::fromDataSet(data::DataSet& dataSet) {
    // Only the constructor above registers addresses, so finding one here is what makes the
    // static_cast valid. Another kind of data set gives null.
    if (queries().count(&dataSet) == 0)
        return nullptr;
    return static_cast<TADOIBQuery*>(&dataSet);
}

} // namespace pqv::framework
