#pragma once

#include <string>
#include <sys/types.h>

namespace pqv::appserver::testing {

// A PostgreSQL cluster of its own in a temporary folder, listening on a free loopback port, for tests
// and benchmarks. When the process runs as root the cluster runs as the "postgres" system user (initdb
// and postgres refuse root). The server is stopped by its process id when the object goes, and dies with
// this process if it ends first. Missing PostgreSQL programs are an error, never a silent skip.
class PostgresCluster {
public:
    enum class Durability {
        Relaxed, // no fsync: for tests
        Full,    // the server's defaults: for benchmarks
    };

    explicit PostgresCluster(Durability durability = Durability::Relaxed);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Creates an empty database and returns its connection address ("postgresql://...").
    std::string createDatabase(const std::string& name);
    std::string address(const std::string& database) const;
    int port() const { return m_port; }

    // Stops the server (as an outage does) and starts it again on the same port and data.
    void stopServer() noexcept { stop(); }
    void startServerAgain() { start(m_durability, m_port); }

    // The folder holding PostgreSQL's programs: $PQV_PG_BINDIR, or the newest /usr/lib/postgresql/*/bin.
    static std::string programFolder();

private:
    // On `port`, or on a free one when 0.
    void start(Durability durability, int port = 0);
    void stop() noexcept;

    std::string m_programs;
    std::string m_directory;
    int m_port { 0 };
    Durability m_durability { Durability::Relaxed };
    pid_t m_pid { -1 };
};

} // namespace pqv::appserver::testing
