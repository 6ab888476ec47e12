/*
 * Runs a private PostgreSQL server for the life of one object. The constructor makes a temporary
 * folder, runs initdb in it and starts the server, which counts as up once a probe connection
 * succeeds. Both programs are started by one fork and exec helper, which gives up root when
 * needed. The process id is the state that starting and stopping share: it is positive only while
 * there is a child to signal and reap, so a second stop does nothing.
 */
#include "appserver/tests/support/PostgresCluster.h"
#include "appserver/tests/support/FreePort.h"

#include <pqxx/pqxx>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pqv::appserver::testing {

namespace {

namespace fs = std::filesystem;

struct Account {
    bool switchUser { false };
    uid_t uid { 0 };
    gid_t gid { 0 };
};

// Who runs the cluster: this process's user, or "postgres" when this process is root.
Account clusterAccount() {
    Account account;
    if (geteuid() != 0)
        return account;
    const passwd* entry = getpwnam("postgres");
    if (entry == nullptr)
        throw std::runtime_error(
            "running as root, but there is no \"postgres\" system user to run PostgreSQL as");
    account.switchUser = true;
    account.uid = entry->pw_uid;
    account.gid = entry->pw_gid;
    return account;
}

// Starts a program as the cluster's account with its output in a log file; the child gets SIGKILL if
// this process dies.
pid_t spawn(const Account& account, const std::vector<std::string>& arguments, const std::string& logFile) {
    // The pointers borrow the strings' own buffers, and the array is complete before the fork, so
    // the child need not build it.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Read before the fork so that the child can later tell whether its parent is still this
    // process.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Opened before the change of user, and in append mode, so the output of repeated server
        // starts collects in one file.
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::close(log);
        }
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0) {
            ::dup2(nothing, 0);
            ::close(nothing);
        }
        if (account.switchUser) {
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0)
                ::_exit(126);
        }
        // Set after the change of user, which clears it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal will come; the changed parent id
        // reveals that and the child leaves by itself.
        if (::getppid() != parent)
            ::_exit(125);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// A file that cannot be opened gives an empty string, so the error messages built from it still
// appear.
std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

std::string PostgresCluster::programFolder() {
    // An empty variable counts as unset.
    if (const char* folder = std::getenv("PQV_PG_BINDIR"); folder != nullptr && *folder != '\0') {
        if (!fs::exists(fs::path(folder) / "postgres"))
            throw std::runtime_error(std::string("PQV_PG_BINDIR=") + folder + " holds no postgres program");
        return folder;
    }
    std::string best;
    int bestVersion = -1;
    // With an error code, a missing folder yields no entries instead of an exception, and the
    // search ends in the message below.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const auto bin = entry.path() / "bin";
        if (!fs::exists(bin / "postgres") || !fs::exists(bin / "initdb"))
            continue;
        // Compared as numbers, so 16 beats 9, which a text comparison would reverse. A name
        // without leading digits gives 0.
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion) {
            bestVersion = version;
            best = bin.string();
        }
    }
    if (best.empty())
        throw std::runtime_error(
            "PostgreSQL server programs not found (no /usr/lib/postgresql/*/bin/postgres and "
            "no PQV_PG_BINDIR): install the postgresql package (scripts/install-deps.sh)");
    return best;
}

PostgresCluster::PostgresCluster(Durability durability) {
    m_programs = programFolder();
    const Account account = clusterAccount();

    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/pqv-pg-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("cannot create a temporary folder for PostgreSQL");
    m_directory = pattern;
    // mkdtemp leaves the folder open to its owner alone, so the postgres user could not enter it
    // while root owns it.
    if (account.switchUser && ::chown(m_directory.c_str(), account.uid, account.gid) != 0) {
        fs::remove_all(m_directory);
        throw std::runtime_error("cannot give " + m_directory + " to the postgres user");
    }
    try {
        const std::string initLog = m_directory + "/initdb.log";
        const pid_t init = spawn(account,
                                 { m_programs + "/initdb", "-D", m_directory + "/data", "-A", "trust", "-U",
                                   "postgres", "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions" },
                                 initLog);
        int status = 0;
        ::waitpid(init, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("initdb failed:\n" + fileText(initLog));
        start(durability);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the cleanup is repeated
        // here. After a failed initdb no server id is set and stop returns at once.
        stop();
        fs::remove_all(m_directory);
        throw;
    }
}

void PostgresCluster::start(Durability durability, int port) {
    // Kept so that startServerAgain can repeat the same settings.
    m_durability = durability;
    const Account account = clusterAccount();
    const std::string log = m_directory + "/postgres.log";
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A free port can be taken by another process before the server binds it, so each attempt
        // picks a new one; a given port is tried again unchanged.
        m_port = port != 0 ? port : freeLoopbackPort();
        std::vector<std::string> arguments { m_programs + "/postgres",     "-D", m_directory + "/data", "-p",
                                             std::to_string(m_port),       "-k", m_directory,           "-c",
                                             "listen_addresses=127.0.0.1", "-c", "max_connections=200", "-c",
                                             "shared_buffers=64MB" };
        if (durability == Durability::Relaxed)
            for (const char* setting : { "fsync=off", "synchronous_commit=off", "full_page_writes=off" }) {
                arguments.emplace_back("-c");
                arguments.emplace_back(setting);
            }
        m_pid = spawn(account, arguments, log);

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // The server ended by itself, for example because its port was taken. It is reaped
            // here, so the id is cleared to keep stop from signalling it, and the next attempt
            // follows.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            try {
                pqxx::connection probe(address("postgres"));
                return;
            } catch (const std::exception&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        // Has an effect only when the 60 seconds ran out with the server still running.
        stop();
    }
    throw std::runtime_error("PostgreSQL did not start:\n" + fileText(log));
}

void PostgresCluster::stop() noexcept {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGINT); // fast shutdown
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    // waitpid gives 0 while the child runs; its id or an error ends the loop.
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = -1;
}

PostgresCluster::~PostgresCluster() {
    stop();
    std::error_code ignored;
    // The error code overload reports a failed removal without throwing out of the destructor.
    fs::remove_all(m_directory, ignored);
}

std::string PostgresCluster::address(const std::string& database) const {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(m_port) + "/" + database;
}

std::string PostgresCluster::createDatabase(const std::string& name) {
    pqxx::connection connection(address("postgres"));
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the nontransaction.
    pqxx::nontransaction work(connection);
    work.exec("CREATE DATABASE " + work.quote_name(name));
    return address(name);
}

} // namespace pqv::appserver::testing
