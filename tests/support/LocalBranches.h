#pragma once

#include "framework/LocalDatabase.h"
#include "framework/SqliteDatabase.h"

namespace pqv::testsupport {

// The host's local database for a screen test: a branch table of three branches in memory, put in place
// as the host's database for as long as this object lives.
class LocalBranches {
public:
    LocalBranches() {
        database.execute("CREATE TABLE FILIAL (CDFILIAL CHAR(4) NOT NULL PRIMARY KEY, "
                         "NMFILIAL VARCHAR(30) NOT NULL);"
                         "INSERT INTO FILIAL VALUES ('0002', 'Filial Campinas');"
                         "INSERT INTO FILIAL VALUES ('0001', 'Matriz - São Paulo');"
                         "INSERT INTO FILIAL VALUES ('0003', 'Filial Santos');");
        framework::LocalDatabase::setHostDatabase(&database);
    }
    ~LocalBranches() { framework::LocalDatabase::setHostDatabase(nullptr); }
    LocalBranches(const LocalBranches&) = delete;
    LocalBranches& operator=(const LocalBranches&) = delete;

    framework::SqliteDatabase database { ":memory:", framework::SqliteDatabase::Mode::ReadWrite };
};

} // namespace pqv::testsupport
