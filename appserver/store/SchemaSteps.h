#pragma once

#include "appserver/store/SqlConnection.h"
#include "appserver/store/SqlDialect.h"

#include <functional>
#include <string>
#include <vector>

namespace pqv::appserver {

// One upgrade of the store's schema: from version `version - 1` to `version`. It runs inside the
// upgrade's one transaction with the others that the store lacks, so it changes the schema and moves the
// rows it must, and leaves committing (or undoing everything) to the upgrade.
struct SchemaStep {
    int version;
    // What it changes, in words for the log ("tabela dos links das pesquisas").
    std::string what;
    std::function<void(SqlConnection& connection, SqlDialect dialect)> apply;
};

using SchemaSteps = std::vector<SchemaStep>;

// Every step since version 1, the schema of the stores made before versions were recorded, in order
// (store/SchemaSteps.cpp).
const SchemaSteps& schemaSteps();

// The version a store has once every step has run: 1 with no steps. Throws std::logic_error unless the
// steps are numbered 2, 3, ... in order.
int latestSchemaVersion(const SchemaSteps& steps);

} // namespace pqv::appserver
