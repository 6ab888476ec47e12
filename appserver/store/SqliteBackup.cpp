/*
 * Copies a live SQLite database into a new file through SQLite's online backup API and puts it in
 * place by a rename. The pages go first to a temporary file beside the target, which is checked,
 * closed and flushed to disk before it takes the target's name; then the folder is flushed too.
 * That order keeps an unfinished copy from appearing under the target's name. Failures surface as
 * StoreError, and scope-bound owners close the connections and delete a temporary file that was
 * not renamed.
 */
#include "appserver/store/SqliteBackup.h"

#include "appserver/store/StoreError.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace pqv::appserver {

namespace {

struct CloseDatabase {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

Database open(const std::filesystem::path& path, int flags, const std::string& role) {
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    // Owned before the code is checked, because SQLite usually hands out a handle even when
    // opening fails, and that handle must be closed too.
    Database database(handle);
    if (code != SQLITE_OK)
        throw StoreError("Não foi possível abrir " + role + " \"" + path.string() +
                         "\": " + (handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code)));
    sqlite3_extended_result_codes(handle, 1);
    // Milliseconds: a locked database is waited for up to ten seconds before a call gives
    // SQLITE_BUSY.
    sqlite3_busy_timeout(handle, 10000);
    return database;
}

void flushToDisk(const std::filesystem::path& path, int openFlags) {
    const int descriptor = ::open(path.c_str(), openFlags | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        // Saved first, since close may overwrite errno.
        const int failure = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        throw StoreError("Não foi possível gravar no disco \"" + path.string() +
                         "\": " + std::strerror(failure));
    }
    ::close(descriptor);
}

// A copy takes the target's name only once SQLite finds nothing wrong in it.
void checkIntegrity(sqlite3* copy, const std::filesystem::path& source) {
    std::string verdict;
    const auto collect = [](void* text, int columns, char** values, char**) {
        // A sound database gives the single row "ok"; otherwise each problem is a row, so "a" and
        // "b" become "a; b" and fail the comparison below.
        auto& out = *static_cast<std::string*>(text);
        for (int i = 0; i < columns; ++i)
            out += (out.empty() ? "" : "; ") + std::string(values[i] != nullptr ? values[i] : "");
        return 0;
    };
    char* error = nullptr;
    const int code = sqlite3_exec(copy, "PRAGMA integrity_check", collect, &verdict, &error);
    if (code != SQLITE_OK) {
        // Copied into a string before sqlite3_free releases SQLite's buffer.
        const std::string message = error != nullptr ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        throw StoreError("A verificação da cópia de \"" + source.string() + "\" falhou: " + message);
    }
    if (verdict != "ok")
        throw StoreError("A cópia de \"" + source.string() +
                         "\" não passou na verificação: " + verdict.substr(0, 400));
}

// The temporary file beside the target, removed unless it was renamed to the target.
class TemporaryCopy {
public:
    // For target "loja.db" in process 4321 the name is "loja.db.tmp-4321": the same folder, so the
    // rename stays within one file system. O_EXCL refuses a name already taken, and as a throwing
    // constructor runs no destructor, that other file is not deleted.
    explicit TemporaryCopy(const std::filesystem::path& target)
        : m_path(target.string() + ".tmp-" + std::to_string(::getpid())) {
        // It will hold every answer and the secrets' hashes: readable by its owner only, as the store.
        const int descriptor =
            ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor < 0)
            throw StoreError("Não foi possível criar \"" + m_path.string() + "\": " + std::strerror(errno));
        ::close(descriptor);
    }
    ~TemporaryCopy() {
        if (!m_kept)
            ::unlink(m_path.c_str());
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    void renameTo(const std::filesystem::path& target) {
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            throw StoreError("Não foi possível renomear \"" + m_path.string() + "\" para \"" +
                             target.string() + "\": " + std::strerror(errno));
        // From here the destructor has nothing to remove.
        m_kept = true;
    }

private:
    std::filesystem::path m_path;
    bool m_kept { false };
};

} // namespace

SqliteBackup::Report SqliteBackup::copy(const std::filesystem::path& source,
                                        const std::filesystem::path& target) {
    // Not created when missing: a wrong path is an error, not an empty copy.
    const Database from = open(source, SQLITE_OPEN_READWRITE, "o banco SQLite");
    TemporaryCopy temporary(target);
    Report report;
    {
        // Opens the empty file TemporaryCopy created, which SQLite takes as an empty database. The
        // enclosing block closes this connection before the file is measured, flushed and renamed.
        const Database to = open(temporary.path(), SQLITE_OPEN_READWRITE, "a cópia");
        sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
        if (backup == nullptr)
            throw StoreError("Não foi possível começar a cópia de \"" + source.string() +
                             "\": " + sqlite3_errmsg(to.get()));
        // All pages in one step, under one read of the source: the copy is the store at one moment, and
        // writers go on meanwhile (write-ahead log). A step that finds the source busy tries again.
        int code = SQLITE_OK;
        do {
            // -1 asks for all remaining pages, so success ends the loop with SQLITE_DONE.
            code = sqlite3_backup_step(backup, -1);
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (code == SQLITE_OK || code == SQLITE_BUSY || code == SQLITE_LOCKED);
        // Read before the finish call, which frees the backup object.
        report.pages = sqlite3_backup_pagecount(backup);
        sqlite3_backup_finish(backup);
        if (code != SQLITE_DONE)
            throw StoreError("A cópia de \"" + source.string() + "\" falhou: " + sqlite3_errstr(code));
        if (sqlite3_errcode(to.get()) != SQLITE_OK)
            throw StoreError("A cópia de \"" + source.string() + "\" falhou: " + sqlite3_errmsg(to.get()));
        checkIntegrity(to.get(), source);
    }
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(temporary.path(), sizeError);
    // An unreadable size is reported as 0 and does not fail the copy.
    report.bytes = sizeError ? 0 : static_cast<std::int64_t>(size);
    // The contents must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    flushToDisk(temporary.path(), O_RDONLY);
    temporary.renameTo(target);
    // A bare name such as "copia.db" has no parent path, so the current folder is flushed; this
    // makes the rename itself durable.
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    flushToDisk(folder, O_RDONLY | O_DIRECTORY);
    return report;
}

} // namespace pqv::appserver
