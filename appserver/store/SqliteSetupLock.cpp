/*
 * Takes a shared or exclusive flock on a file beside the database, trying again until the wait
 * runs out. The descriptor is the lock: the returned object owns it, and closing it lets go.
 */
#include "appserver/store/SqliteSetupLock.h"

#include "appserver/store/StoreError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pqv::appserver {

SqliteSetupLock::~SqliteSetupLock() {
    ::close(m_descriptor);
}

std::unique_ptr<SetupLock> SqliteSetupLock::take(const std::filesystem::path& database, SetupAccess access,
                                                 std::chrono::milliseconds wait) {
    const std::string path = database.string() + "-setup.lock";
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw StoreError("Não foi possível abrir o arquivo de trava \"" + path +
                         "\": " + std::strerror(errno));
    // LOCK_NB makes flock return at once, so that the time limit is kept by retryUntil and not by
    // the kernel.
    const int operation = (access == SetupAccess::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int failure = 0;
    const bool ended = retryUntil(wait, [&] {
        if (::flock(descriptor, operation) == 0)
            return true;
        // Held by another process: try again; any other failure ends the wait.
        if (errno != EWOULDBLOCK && errno != EINTR)
            failure = errno;
        return failure != 0;
    });
    // Without the lock the descriptor has no owner yet, so it is closed here; a timeout gives
    // null, a real failure throws.
    if (!ended || failure != 0) {
        ::close(descriptor);
        if (failure != 0)
            throw StoreError("Não foi possível travar \"" + path + "\": " + std::strerror(failure));
        return nullptr;
    }
    return std::unique_ptr<SetupLock>(new SqliteSetupLock(descriptor));
}

} // namespace pqv::appserver
