#pragma once

#include "appserver/store/SqlStore.h"

#include <string>

namespace pqv::appserver {

// The embedded store: one SQLite file in write-ahead-log mode, shared by the server's threads through a
// pool of connections (many readers, one writer at a time).
class SqliteStore : public SqlStore {
public:
    SqliteStore(const std::string& path, std::size_t maximumConnections);

    std::unique_ptr<SetupLock> lockSetup(SetupAccess access, std::chrono::milliseconds wait) override;
    // An online backup beside the store, "FILE.vVERSION-YYYYMMDDTHHMMSSZ.bak".
    std::optional<std::filesystem::path> copyBeforeUpgrade(int version) override;

private:
    std::string m_path;
};

} // namespace pqv::appserver
