#pragma once

#include "appserver/store/SqlStore.h"

#include <memory>
#include <string>

namespace pqv::appserver::testing {

// A fresh, empty store with its schema (or none, when asked), of either kind, that removes itself: a SQLite
// file in a temporary folder, or a new database in this process's own PostgreSQL cluster (started on first
// use, stopped when the process ends).
class TestStore {
public:
    enum class Kind { Sqlite, Postgres };

    enum class Schema { Created, None };

    explicit TestStore(Kind kind, std::size_t maximumConnections = 8, Schema schema = Schema::Created);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    SqlStore& store() { return *m_store; }
    Kind kind() const { return m_kind; }
    // "sqlite:PATH" or "postgresql://...", as the server's --db option takes it.
    const std::string& location() const { return m_location; }

    static std::string kindName(Kind kind) { return kind == Kind::Sqlite ? "Sqlite" : "Postgres"; }

private:
    Kind m_kind;
    std::string m_folder;
    std::string m_location;
    std::unique_ptr<SqlStore> m_store;
};

} // namespace pqv::appserver::testing
