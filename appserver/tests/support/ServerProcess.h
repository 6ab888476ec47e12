#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace pqv::appserver::testing {

// pqv31400-server (PQV_SERVER_PROGRAM, defined by the test target, or another given) run as its own process,
// its standard output and error read line by line; killed by its process id if still running when destroyed.
class ServerProcess {
public:
#ifdef PQV_SERVER_PROGRAM
    explicit ServerProcess(const std::vector<std::string>& arguments)
        : ServerProcess(PQV_SERVER_PROGRAM, arguments) {}
#endif

    // Another build of the program (an installed or packaged one).
    ServerProcess(const std::string& program, const std::vector<std::string>& arguments) {
        std::vector<std::string> all { program };
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int pipe[2];
        if (::pipe(pipe) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        const int result = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        m_output = pipe[0];
        if (result != 0)
            throw std::runtime_error("cannot start " + all[0]);
    }

    ~ServerProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_output);
    }

    // Reads output until a line matches, or the process ends, or the time runs out; the match or "".
    std::string waitForLine(const std::regex& pattern,
                            std::chrono::seconds timeout = std::chrono::seconds(120)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // One read can bring several lines, so the buffered ones are tried before waiting for
            // more: "a\nb\nc" gives the lines a and b, and c stays in m_pending until its line
            // break comes.
            for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
                const std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                m_all += line + "\n";
                std::smatch match;
                // With a group in the pattern the text of the first group is returned: "port
                // (\d+)" on "port 5000" gives "5000". Later lines stay buffered for the next call.
                if (std::regex_search(line, match, pattern))
                    return match.size() > 1 ? match[1].str() : match[0].str();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // poll takes a negative time as no limit, so a deadline already passed must end the
            // wait here.
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count())))
                return {};
        }
    }

    // Stops the process with the signal and returns its exit status; reads what it wrote last.
    int stop(int signal = SIGTERM) {
        // Signal 0 sends nothing, for a process that is expected to end by itself.
        if (signal != 0)
            ::kill(m_pid, signal);
        // The pipe is emptied before waitpid, since a process blocked on a full pipe could not
        // exit. The loop ends at the end of the output or after 10 seconds of silence.
        while (readSome(10000)) {
        }
        m_all += m_pending;
        m_pending.clear();
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // The process has been reaped, so the destructor must not signal or wait for this id
        // again.
        m_pid = -1;
        // A process ended by a signal gives 128 plus its number, as shells do: SIGKILL, 9, gives
        // 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& output() const {
        return m_all;
    }
    pid_t pid() const {
        return m_pid;
    }

private:
    // Appends what one read returns to m_pending. False stands alike for a timeout, an error and
    // the end of the output.
    bool readSome(int milliseconds) {
        pollfd descriptor { m_output, POLLIN, 0 };
        if (::poll(&descriptor, 1, milliseconds) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::read(m_output, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_pending.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid { -1 };
    int m_output { -1 };
    std::string m_pending;
    std::string m_all;
};

} // namespace pqv::appserver::testing
