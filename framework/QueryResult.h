#pragma once

#include "toolkit/data/Value.h"

#include <string>
#include <vector>

namespace pqv::framework {

// One column of a query's result: its name as the statement gives it and the type declared for it in
// the table ("CHAR(4)", "VARCHAR(30)", "INTEGER"...; empty for an expression).
struct QueryColumn {
    std::string name;
    std::string declaredType;
};

// The rows of a query. Values are null, text (UTF-8), integers or floating-point numbers.
struct QueryResult {
    std::vector<QueryColumn> columns;
    std::vector<std::vector<data::Value>> rows;
};

// A named parameter's value as it is bound to a statement (name without the colon).
struct BoundParameter {
    std::string name;
    data::Value value;
};

} // namespace pqv::framework
