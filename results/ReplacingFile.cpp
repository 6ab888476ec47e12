/*
 * Replaces a file in two phases. The constructor reserves a unique, empty temporary file, the
 * caller writes to it by its path and closes it, and commit flushes it and renames it over the
 * target. An exception between construction and the rename leaves the target as it was, and the
 * destructor then removes the temporary file.
 */
#include "results/ReplacingFile.h"

#include <fcntl.h>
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

} // namespace

void ReplacingFile::fail(const std::filesystem::path& target, int error) {
    throw std::runtime_error("Não foi possível gravar o arquivo \"" + target.string() +
                             "\": " + reason(error) + ".");
}

ReplacingFile::ReplacingFile(std::filesystem::path target)
    : m_target(std::move(target)) {
    // A path that ends in a slash has no file name and is refused as a folder.
    if (m_target.filename().empty())
        fail(m_target, EISDIR);
    // The same folder means the same file system, which rename needs to replace the target in one
    // step. mkstemp overwrites the X's in place, so pattern holds the real name afterwards.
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
    const int synced = ::fsync(descriptor);
    // Kept before close, which may change errno.
    const int syncError = errno;
    ::close(descriptor);
    if (synced != 0)
        fail(m_target, syncError);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(m_target, errno);
    m_committed = true;
}

} // namespace pqv::results
