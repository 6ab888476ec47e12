/*
 * Builds an in-memory SQLite database from a script and registers it as the host connection for
 * the object's lifetime, so queries without a connection of their own read these rows. Keep one
 * instance at a time: a second registration replaces the first, and either destructor clears it.
 */
#pragma once

#include "framework/LocalDatabase.h"
#include "framework/SqliteDatabase.h"

#include <string>

namespace pqv::filter::test {

// A host local database in memory with the lookup tables of the filter's pickers, registered as the
// host's connection while it lives.
class LookupDatabase {
public:
    explicit LookupDatabase(const std::string& script = defaultRows()) {
        database.execute(script);
        framework::LocalDatabase::setHostDatabase(&database);
    }
    // The body runs before the database member is destroyed, so the registered pointer is cleared
    // while it still points to a live object.
    ~LookupDatabase() { framework::LocalDatabase::setHostDatabase(nullptr); }
    // A copy's destructor would clear the registration while the first object is still in use.
    LookupDatabase(const LookupDatabase&) = delete;
    LookupDatabase& operator=(const LookupDatabase&) = delete;

    static std::string schema() {
        return "CREATE TABLE CLIENTE (CDCLIENTE VARCHAR(21), NMFANTCLIE VARCHAR(50));"
               "CREATE TABLE TIPOEVENTO (CDTIPOEVENTO VARCHAR(3), NMTIPOEVENTO VARCHAR(30));"
               "CREATE TABLE TIPOSERVEVEN (CDTPSERVEVEN VARCHAR(3), NMTPSERVEVEN VARCHAR(30));";
    }
    static std::string defaultRows() {
        return schema() +
               "INSERT INTO CLIENTE VALUES ('222.333.444-55', 'Ana Souza'), ('111.222.333-44', 'Bruno Lima');"
               "INSERT INTO TIPOEVENTO VALUES ('02', 'Aniversário'), ('01', 'Casamento');"
               "INSERT INTO TIPOSERVEVEN VALUES ('001', 'Buffet completo'), ('002', 'Coquetel volante');";
    }

    framework::SqliteDatabase database { ":memory:", framework::SqliteDatabase::Mode::ReadWrite };
};

} // namespace pqv::filter::test
