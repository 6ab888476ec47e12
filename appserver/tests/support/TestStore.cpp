/*
 * Makes a numbered store of the kind asked for, opens it through its location text, and cleans up
 * after it. PostgreSQL stores share one cluster, while each SQLite store has its own folder.
 */
#include "appserver/tests/support/TestStore.h"

#include "appserver/store/StoreLocation.h"
#include "appserver/tests/support/PostgresCluster.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace pqv::appserver::testing {

namespace {

PostgresCluster& sharedCluster() {
    // Keeps two threads from both starting a cluster. If starting throws, the pointer stays empty
    // and the next call tries again.
    static std::mutex mutex;
    static std::unique_ptr<PostgresCluster> cluster;
    std::lock_guard lock(mutex);
    if (!cluster)
        cluster = std::make_unique<PostgresCluster>();
    return *cluster;
}

} // namespace

TestStore::TestStore(Kind kind, std::size_t maximumConnections, Schema schema)
    : m_kind(kind) {
    static std::atomic<int> counter { 0 };
    // Databases in the shared cluster need different names: store1, store2 and so on.
    const int number = ++counter;
    if (kind == Kind::Sqlite) {
        char pattern[] = "/tmp/pqv-sqlite-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot create a temporary folder for SQLite");
        m_folder = pattern;
        m_location = "sqlite:" + m_folder + "/store" + std::to_string(number) + ".db";
    } else {
        m_location = sharedCluster().createDatabase("store" + std::to_string(number));
    }
    m_store = StoreLocation::parse(m_location).open(maximumConnections);
    if (schema == Schema::Created)
        m_store->createSchema();
}

TestStore::~TestStore() {
    // Closes the store before its files are removed.
    m_store.reset();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

} // namespace pqv::appserver::testing
