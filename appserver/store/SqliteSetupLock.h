#pragma once

#include "appserver/store/SetupLock.h"

#include <filesystem>
#include <memory>

namespace pqv::appserver {

// Set-up access to a SQLite file, as a lock (flock) on the file beside it named "FILE-setup.lock". The
// database file itself is not used for this: SQLite keeps its own record locks on it, which a second
// descriptor of the same file would release on closing. The lock file stays; it holds nothing.
class SqliteSetupLock : public SetupLock {
public:
    ~SqliteSetupLock() override;
    SqliteSetupLock(const SqliteSetupLock&) = delete;
    SqliteSetupLock& operator=(const SqliteSetupLock&) = delete;

    // Null when another process held it in a conflicting way for the whole wait.
    static std::unique_ptr<SetupLock> take(const std::filesystem::path& database, SetupAccess access,
                                           std::chrono::milliseconds wait);

private:
    explicit SqliteSetupLock(int descriptor)
        : m_descriptor(descriptor) {}

    int m_descriptor;
};

} // namespace pqv::appserver
