/*
 * Checks the permission bits of the files SQLite keeps for a store: a new store is private to its
 * owner, while an existing one keeps its mode. The tests run in a temporary folder under a fixed
 * umask.
 */
#include "appserver/store/SqliteConnection.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace pqv::appserver {
namespace {

class SqliteFileModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pqv-filemode-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        // As most sessions run: files readable by everyone unless made otherwise.
        m_umask = ::umask(022);
    }
    // The umask belongs to the whole process, so it is put back for the tests that follow.
    void TearDown() override {
        ::umask(m_umask);
        std::filesystem::remove_all(m_folder);
    }

    static unsigned modeOf(const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    }

    std::filesystem::path m_folder;
    mode_t m_umask {};
};

TEST_F(SqliteFileModeTest, NewStoreAndItsLogFilesAreReadableByTheirOwnerOnly) {
    const auto path = m_folder / "store.db";
    // The connection must stay open while the modes are read: SQLite normally deletes the -wal and
    // -shm files when the last one closes.
    SqliteConnection connection(path.string(), {});
    connection.executeScript("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(m_folder / "store.db-wal"), 0600u);
    EXPECT_EQ(modeOf(m_folder / "store.db-shm"), 0600u);
}

TEST_F(SqliteFileModeTest, ExistingStoreKeepsTheModeItsOwnerGaveIt) {
    const auto path = m_folder / "shared.db";
    { SqliteConnection connection(path.string(), {}); }
    ::chmod(path.c_str(), 0640);
    SqliteConnection connection(path.string(), {});
    connection.executeScript("CREATE TABLE t (x INTEGER);");
    // 0640 differs from both 0600 and the 0644 that umask 022 would give, so either change would
    // show.
    EXPECT_EQ(modeOf(path), 0640u);
}

} // namespace
} // namespace pqv::appserver
