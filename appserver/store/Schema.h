#pragma once

#include "appserver/store/SqlDialect.h"

#include <string>

namespace pqv::appserver {

// The store's schema, written once and rendered for each dialect: the statements that create every table
// and index that does not exist yet.
class Schema {
public:
    static std::string creationScript(SqlDialect dialect);
};

} // namespace pqv::appserver
