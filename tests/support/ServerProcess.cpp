/*
 * Runs the server program as a child process and collects what a test needs to connect to it. The
 * constructor prepares the folder, forks, and polls the child's log until the line with the
 * address appears; only then does it read the operator and secret from the settings file. The log
 * carries the port back from the child, and the process id tells stop() whether there is still a
 * child to end.
 */
#include "tests/support/ServerProcess.h"

#include "host/HostSettings.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pqv::testsupport {
namespace {

std::filesystem::path programFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// Gives an empty string when the file cannot be opened, which is normal while the child has not
// created its log yet.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ServerProcess::ServerProcess(int demoQuotes)
    : ServerProcess(Options { demoQuotes, 0, {} }) {}

ServerProcess::ServerProcess(const Options& options) {
    // Numbers the servers of this test process, so each gets its own log even in a shared folder
    // and the wait below cannot match an earlier server's line. Without a given folder, the second
    // one started by process 4321 uses pqv-server-4321-2 and server-2.log.
    static int started = 0;
    ++started;
    m_ownsFolder = options.folder.empty();
    if (m_ownsFolder) {
        m_folder = std::filesystem::temp_directory_path() /
                   ("pqv-server-" + std::to_string(::getpid()) + "-" + std::to_string(started));
        std::filesystem::remove_all(m_folder);
    } else {
        m_folder = options.folder;
    }
    std::filesystem::create_directories(m_folder);
    m_logFile = m_folder / ("server-" + std::to_string(started) + ".log");
    const auto settings = m_folder / "pqv-host.conf";
    const std::string server = (programFolder() / "pqv31400-server").string();
    std::vector<std::string> arguments = { server,
                                           "--db",
                                           "sqlite:" + (m_folder / "store.db").string(),
                                           "--listen",
                                           "127.0.0.1:" + std::to_string(options.port),
                                           "--init-demo",
                                           "--demo-size",
                                           std::to_string(options.demoQuotes),
                                           "--host-settings",
                                           settings.string(),
                                           "--threads",
                                           "2" };
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        const int log = ::open(m_logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, STDERR_FILENO);
        ::dup2(log, STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The server says where it serves once it is ready.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::string marker = " em 127.0.0.1:";
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = log();
        const auto at = text.find(marker);
        // The newline must be there too: a half-written line ending in 45 would otherwise be taken
        // as port 45 when 45123 was coming.
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            m_port = static_cast<std::uint16_t>(std::stoi(text.substr(at + marker.size())));
            break;
        }
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // waitpid has already collected the child, so its id must not be signalled or waited
            // for again.
            m_pid = -1;
            throw std::runtime_error("pqv31400-server ended at start: " + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (m_port == 0) {
        // The destructor does not run for a constructor that throws, so the child has to be ended
        // here.
        stop();
        throw std::runtime_error("pqv31400-server did not start within 60 s: " + log());
    }
    const host::SettingValues hostSettings = host::readSettingsFile(settings);
    m_operator = hostSettings.at(host::HostSettings::kOperator);
    m_secret = hostSettings.at(host::HostSettings::kSessionSecret);
}

ServerProcess::~ServerProcess() {
    stop();
    std::error_code ignored;
    if (m_ownsFolder)
        std::filesystem::remove_all(m_folder, ignored);
}

std::string ServerProcess::log() const {
    return readFile(m_logFile);
}

void ServerProcess::stop() {
    // Makes a second call do nothing, and keeps -1 away from kill, which would signal every
    // process the user may signal.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

std::uint16_t ServerProcess::unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace pqv::testsupport
