/*
 * Holds one process-wide, non-owning pointer to the host's connection; registering another simply
 * replaces it.
 */
#include "framework/LocalDatabase.h"

namespace pqv::framework {

namespace {
LocalDatabase* registeredHostDatabase = nullptr;
}

LocalDatabase* LocalDatabase::hostDatabase() {
    return registeredHostDatabase;
}
void LocalDatabase::setHostDatabase(LocalDatabase* database) {
    registeredHostDatabase = database;
}

} // namespace pqv::framework
