#include "appserver/store/SchemaSteps.h"

#include "appserver/store/Schema.h"

#include <stdexcept>

namespace pqv::appserver {

// How to change the schema from now on:
// 1. change the tables in Schema.cpp, which new stores are created from;
// 2. add here the step that brings a store of the version before to the new one, numbered one past the
//    last. A step that adds a whole table may create it from its definition, as new stores do
//    (Schema::tableScript), while no later step changes that table; otherwise write its statements out,
//    so that the step does today what it did when it was written;
// 3. add the fixture of the version before (a store made by the code before the change) to
//    appserver/tests/fixtures with scripts/make-schema-fixture.sh, as that file says.
const SchemaSteps& schemaSteps() {
    static const SchemaSteps steps {
        { 2, "tabela dos links das pesquisas dos clientes (LINKPESQ)",
          [](SqlConnection& connection, SqlDialect dialect) {
              connection.executeScript(Schema::tableScript("LINKPESQ", dialect));
          } },
    };
    return steps;
}

int latestSchemaVersion(const SchemaSteps& steps) {
    int version = 1;
    for (const auto& step : steps) {
        if (step.version != version + 1)
            throw std::logic_error("The schema steps must be numbered 2, 3, ... in order; step " +
                                   std::to_string(step.version) + " follows version " +
                                   std::to_string(version));
        version = step.version;
    }
    return version;
}

} // namespace pqv::appserver
