/*
 * Creates a temporary file beside the target, lets the caller fill it through its path, and swaps
 * it in on commit. The destructor deletes it unless the commit went through. Callers must close
 * their own stream before commit, or data still in its buffer misses the flush and the rename.
 */
#include "results/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pqv::results {

namespace {

std::string reason(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "a pasta não existe";
    case EACCES:
    case EPERM:
    case EROFS:
        return "não há permissão para gravar na pasta";
    case ENOSPC:
    case EDQUOT:
        return "não há espaço no disco";
    case EISDIR:
        return "o nome é de uma pasta";
    default:
        return std::strerror(error);
    }
}

// The process's file-mode creation mask, read without changing it where Linux tells it.
mode_t creationMask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr)
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    // umask tells the old mask only by setting a new one, so this fallback sets 022 and puts the
    // old mask back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The mode the final file is to have: a replaced file's own, else what a new file gets from the user's
// mask (the temporary file was made readable by its owner only).
mode_t finalMode(const std::filesystem::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    // A mask of 022 gives 0644, one of 077 gives 0600.
    return 0666 & ~creationMask();
}

} // namespace

void ReplacingFile::fail(const std::filesystem::path& target, int error) {
    throw std::runtime_error("Não foi possível gravar o arquivo \"" + target.string() +
                             "\": " + reason(error) + ".");
}

ReplacingFile::ReplacingFile(std::filesystem::path target)
    : m_target(std::move(target)) {
    // A path ending in a slash has no file name; without this check the temporary file would be
    // created inside that folder.
    if (m_target.filename().empty())
        fail(m_target, EISDIR);
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkstemp writes the chosen name into pattern.
    std::string pattern = m_target.string() + ".XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        fail(m_target, errno);
    ::close(descriptor);
    m_temporary = pattern;
}

ReplacingFile::~ReplacingFile() {
    if (!m_committed)
        ::unlink(m_temporary.c_str());
}

void ReplacingFile::commit() {
    const int descriptor = ::open(m_temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        fail(m_target, errno);
    if (::fchmod(descriptor, finalMode(m_target)) != 0) {
        // close may change errno, so the value is kept first.
        const int modeError = errno;
        ::close(descriptor);
        fail(m_target, modeError);
    }
    // Flushing before the rename keeps a crash from leaving the final name on data that never
    // reached the disk.
    const int synced = ::fsync(descriptor);
    const int syncError = errno;
    ::close(descriptor);
    if (synced != 0)
        fail(m_target, syncError);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(m_target, errno);
    m_committed = true;
}

} // namespace pqv::results
