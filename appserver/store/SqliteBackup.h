#pragma once

#include <cstdint>
#include <filesystem>

namespace pqv::appserver {

// A copy of a SQLite store made with SQLite's online backup while other connections, of this process or
// of others, keep reading and writing it: the copy holds the store as it was at one moment. It is written
// under a temporary name beside the target, readable by its owner only, checked (PRAGMA integrity_check),
// flushed to disk and then renamed to the target, so that the target is never a half-written copy.
class SqliteBackup {
public:
    struct Report {
        std::int64_t pages { 0 };
        std::int64_t bytes { 0 };
    };

    // Throws StoreError with a Portuguese text naming the file at fault; the target is then as it was.
    static Report copy(const std::filesystem::path& source, const std::filesystem::path& target);
};

} // namespace pqv::appserver
