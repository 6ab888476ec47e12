/*
 * Writes a configuration into a temporary folder, starts haproxy on it and talks to it through its
 * stats socket. The constructor returns only once that socket answers, so the other methods can
 * count on a running process. servers() and waitUntilServerSideClosed() parse the text that ask()
 * brings back, and waitForStatus() polls servers(). The folder holds configuration, log and
 * socket, and goes with the object.
 */
#include "appserver/tests/support/HaproxyProcess.h"
#include "appserver/tests/support/FreePort.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program; haproxy is started with the same environment as
// the test.
extern char** environ;

namespace pqv::appserver::testing {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, which configuration() takes as its sign of
// failure.
std::string fileText(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Empty fields in the middle are kept, but one after the last comma is not: "a,,b," gives "a", ""
// and "b". A row can thus have fewer fields than the header has names.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    return fields;
}

} // namespace

std::string HaproxyProcess::configuration(std::uint16_t port, const std::vector<std::uint16_t>& serverPorts,
                                          const std::vector<std::uint16_t>& healthPorts,
                                          const fs::path& statsSocket) {
    // The health ports are indexed by the server's position, so the two lists must have the same
    // length.
    if (!healthPorts.empty() && healthPorts.size() != serverPorts.size())
        throw std::invalid_argument("one health port per server, or none");
    const std::string shipped = fileText(PQV_HAPROXY_CONFIG);
    if (shipped.empty())
        throw std::runtime_error("cannot read " + std::string(PQV_HAPROXY_CONFIG));
    std::string text;
    std::stringstream lines(shipped);
    for (std::string line; std::getline(lines, line);) {
        // Group 1 keeps the indentation and group 2 the options behind the address, so only the
        // address itself is replaced.
        static const std::regex bind(R"(^(\s*)bind\s+\S+(.*)$)");
        static const std::regex socket(R"(^(\s*)stats socket\s+\S+(.*)$)");
        static const std::regex server(R"(^\s*server\s)");
        static const std::regex httpCheck(R"(^\s*(option httpchk|http-check)\s)");
        // The shipped server lines make way for the ones appended below. A default-server line
        // does not match the pattern and stays in force for the new servers.
        if (std::regex_search(line, server) || (healthPorts.empty() && std::regex_search(line, httpCheck)))
            continue;
        line = std::regex_replace(line, bind, "$1bind 127.0.0.1:" + std::to_string(port) + "$2");
        line = std::regex_replace(line, socket, "$1stats socket " + statsSocket.string() + "$2");
        text += line + "\n";
    }
    // The backend is the file's last section: its servers go at its end.
    for (std::size_t i = 0; i < serverPorts.size(); ++i)
        text += "    server " + serverName(i) + " 127.0.0.1:" + std::to_string(serverPorts[i]) +
                (healthPorts.empty() ? "" : " port " + std::to_string(healthPorts[i])) + "\n";
    return text;
}

HaproxyProcess::HaproxyProcess(const std::vector<std::uint16_t>& serverPorts,
                               const std::vector<std::uint16_t>& healthPorts) {
    // mkdtemp writes the folder's name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/pqv-haproxy-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("cannot make a folder for haproxy");
    m_folder = pattern;
    m_socket = m_folder / "admin.sock";
    m_port = static_cast<std::uint16_t>(freeLoopbackPort());
    const fs::path config = m_folder / "haproxy.cfg";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // haproxy reads it.
    std::ofstream(config) << configuration(m_port, serverPorts, healthPorts, m_socket);
    const fs::path log = m_folder / "haproxy.log";

    // With -db haproxy stays in the foreground, so m_pid is the process to signal and to wait for.
    std::vector<std::string> arguments { PQV_HAPROXY_PROGRAM, "-db", "-f", config.string() };
    // These pointers lead into the strings of arguments, which must stay unchanged until the
    // spawn. The list ends with a null pointer.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and, through the next action, standard error go to the log, whose text is
    // put into the errors thrown below.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int result = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, hence strerror(result).
    if (result != 0) {
        m_pid = -1;
        fs::remove_all(m_folder);
        throw std::runtime_error(std::string("cannot start ") + PQV_HAPROXY_PROGRAM + ": " +
                                 std::strerror(result) + " (scripts/install-deps.sh installs haproxy)");
    }
    // Ready once its stats socket answers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Until haproxy has opened its socket, ask() throws; that is expected here and leads to
    // another try after 20 ms. The loop ends with an answer, with the end of the process or at the
    // deadline.
    for (;;) {
        try {
            if (ask("show info").find("Name: HAProxy") != std::string::npos)
                break;
        } catch (const std::runtime_error&) {
        }
        int status = 0;
        // WNOHANG returns 0 while the process runs. A rejected configuration ends it at once, and
        // this reports it without waiting out the 30 seconds.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // The log is read before its folder is removed.
            const std::string output = fileText(log);
            fs::remove_all(m_folder);
            throw std::runtime_error("haproxy ended at its start: " + output);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // No destructor runs for an object that was never made: the process goes here.
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            const std::string output = fileText(log);
            fs::remove_all(m_folder);
            throw std::runtime_error("haproxy did not start within 30 s: " + output);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waiting after the signal reaps the child and makes sure it has ended before its folder is
// deleted.
HaproxyProcess::~HaproxyProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    // The overload with an error code does not throw on a failed removal, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

// Each command gets its own connection. haproxy closes it after the answer, so reading until the
// end of the stream yields the whole text.
std::string HaproxyProcess::ask(const std::string& command) const {
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (handle < 0)
        throw std::runtime_error("cannot open a unix socket");
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address is zeroed and one byte is left out of the copy, so the path stays
    // null-terminated.
    std::strncpy(address.sun_path, m_socket.c_str(), sizeof address.sun_path - 1);
    if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(handle);
        throw std::runtime_error("haproxy's stats socket does not answer");
    }
    const std::string line = command + "\n";
    if (::write(handle, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        ::close(handle);
        throw std::runtime_error("cannot write to haproxy's stats socket");
    }
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(handle, buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(handle);
    return answer;
}

std::map<std::string, HaproxyProcess::ServerState> HaproxyProcess::servers() const {
    std::stringstream lines(ask("show stat"));
    std::string header;
    std::getline(lines, header);
    // The header reads "# pxname,svname,..."; its first two characters are cut off before the
    // names are split.
    if (header.rfind("# ", 0) != 0)
        throw std::runtime_error("unexpected answer of haproxy's show stat: " + header);
    const std::vector<std::string> names = csvFields(header.substr(2));
    // Columns are found by name, so their position in the table does not matter.
    auto column = [&](const std::string& name) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return i;
        throw std::runtime_error("haproxy's show stat has no column " + name);
    };
    const std::size_t proxy = column("pxname"), server = column("svname"), status = column("status"),
                      current = column("scur"), total = column("stot"), check = column("check_status");
    std::map<std::string, ServerState> states;
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = csvFields(line);
        // The length check comes first, since it guards the indexing after it and also drops the
        // blank line at the end. Rows of other proxies and the backend's own total are passed
        // over.
        if (fields.size() <= std::max({ proxy, server, status, current, total, check }) ||
            fields[proxy] != "pqv31400-servers" || fields[server] == "BACKEND")
            continue;
        // The leading "0" turns an empty count into 0 instead of an exception from std::stol; "12"
        // becomes "012", still 12 in base 10.
        states[fields[server]] = { fields[status], std::stol("0" + fields[current]),
                                   std::stol("0" + fields[total]), fields[check] };
    }
    return states;
}

// Returns true at once if no session names the server. The time is checked after the look, so even
// a zero timeout gets one try.
bool HaproxyProcess::waitUntilServerSideClosed(const std::string& server,
                                               std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool open = false;
        std::stringstream lines(ask("show sess"));
        for (std::string line; std::getline(lines, line);) {
            // The space after the name keeps "app1" from matching "app10".
            if (line.find(" srv=" + server + " ") == std::string::npos)
                continue;
            // The reply side's read timer ("rp[...,rx=34m59s,...]") is gone once the server has closed.
            const auto reply = line.find(" rp[");
            // A session without a reply part counts as open. In one that has it, "rx=34m59s" means
            // still open, and an empty "rx=," means closed.
            const auto end = line.find(']', reply);
            if (reply == std::string::npos ||
                line.substr(reply, end - reply).find(",rx=,") == std::string::npos)
                open = true;
        }
        if (!open)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool HaproxyProcess::waitForStatus(const std::string& server, const std::string& status,
                                   std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto states = servers();
        const auto found = states.find(server);
        // Compares only the beginning, so "UP" also accepts "UP 1/2". A server not in the table is
        // waited for like one in the wrong state, but a stats socket that fails to answer throws
        // out of here.
        if (found != states.end() && found->second.status.rfind(status, 0) == 0)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace pqv::appserver::testing
