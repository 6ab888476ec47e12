#pragma once

#include <functional>
#include <string>

namespace pqv::appserver {

// What of the schema a store lacks, in words for whoever runs the server: "faltam as tabelas FILIAL e
// CLIENTE", "falta a coluna DSHASHSEGREDO da tabela OPERADOR" (parts joined by "; "), or "" when every
// table and column reads. `reads` runs one of the schema's probe queries and tells whether it succeeded.
std::string describeSchemaGaps(const std::function<bool(const std::string& query)>& reads);

} // namespace pqv::appserver
