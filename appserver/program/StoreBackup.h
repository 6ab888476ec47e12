#pragma once

#include "appserver/program/ServerOptions.h"

#include <string>

namespace pqv::appserver {

// pqv31400-server --backup FILE --db sqlite:PATH: copies the SQLite store with SQLite's online backup while
// other servers serve it (SqliteBackup), checks the copy (PRAGMA integrity_check) before it takes the
// file's name, and says what it copied.
class StoreBackup {
public:
    // The lines to print: the files, pages and bytes, the quotes and answers, and the schema's version of
    // the copy. Throws StoreError when the copy cannot be made or does not pass its check; the file is then
    // as it was.
    static std::string run(const ServerOptions& options);
};

} // namespace pqv::appserver
