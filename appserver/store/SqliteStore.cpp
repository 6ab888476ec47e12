/*
 * Binds the general SQL store to one SQLite file: the base class gets a factory that opens
 * connections to that path, while the set-up lock and the copy before an upgrade work from the
 * path kept here.
 */
#include "appserver/store/SqliteStore.h"

#include "appserver/store/SqliteBackup.h"
#include "appserver/store/SqliteConnection.h"
#include "appserver/store/SqliteSetupLock.h"

#include <ctime>

namespace pqv::appserver {

// The factory captures its own copy of the path, because m_path is not yet constructed when the
// base class receives it.
SqliteStore::SqliteStore(const std::string& path, std::size_t maximumConnections)
    : SqlStore(
          SqlDialect::Sqlite,
          [path] { return std::make_unique<SqliteConnection>(path, SqliteConnection::Settings {}); },
          maximumConnections)
    , m_path(path) {}

std::unique_ptr<SetupLock> SqliteStore::lockSetup(SetupAccess access, std::chrono::milliseconds wait) {
    return SqliteSetupLock::take(m_path, access, wait);
}

std::optional<std::filesystem::path> SqliteStore::copyBeforeUpgrade(int version) {
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::filesystem::path copy = m_path + ".v" + std::to_string(version) + "-" + stamp + ".bak";
    // A StoreError passes through to the caller, so a path is returned only for a finished copy.
    SqliteBackup::copy(m_path, copy);
    return copy;
}

} // namespace pqv::appserver
