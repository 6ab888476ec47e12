#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/tests/support/ServiceTest.h"

#include "rpc/Client.h"
#include "rpc/DateTime.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>

extern char** environ;

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// pqv31400-server run as its own process, its standard error read line by line.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& arguments) {
        std::vector<std::string> all { PQV_SERVER_PROGRAM };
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
            for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
                const std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                m_all += line + "\n";
                std::smatch match;
                if (std::regex_search(line, match, pattern))
                    return match.size() > 1 ? match[1].str() : match[0].str();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count())))
                return {};
        }
    }

    // Stops the process with the signal and returns its exit status; reads what it wrote last.
    int stop(int signal = SIGTERM) {
        if (signal != 0)
            ::kill(m_pid, signal);
        while (readSome(10000)) {
        }
        m_all += m_pending;
        m_pending.clear();
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& output() const { return m_all; }

private:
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

TEST(ServerProgramTest, HelpShowsTheCommandLine) {
    ServerProcess server({ "--help" });
    EXPECT_EQ(server.stop(0), 0);
    EXPECT_THAT(server.output(), HasSubstr("Uso: pqv31400-server --db sqlite:CAMINHO | postgresql://..."));
}

TEST(ServerProgramTest, BadCommandLinesAreRefusedNamingTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases {
        { {}, "Falta a opção --db" },
        { { "--db", "mysql://x" }, "Banco de dados inválido: \"mysql://x\"" },
        { { "--db", "sqlite:/tmp/x.db", "--listen", "127.0.0.1" }, "Endereço inválido para --listen" },
        { { "--db", "sqlite:/tmp/x.db", "--listen", "127.0.0.1:70000" }, "Valor inválido para --listen" },
        { { "--db", "sqlite:/tmp/x.db", "--demo-size", "-3" }, "Valor inválido para --demo-size" },
        { { "--db", "sqlite:/tmp/x.db", "--init-only" }, "A opção --init-only só vale com --init-demo." },
        { { "--db", "sqlite:/tmp/x.db", "--porta" }, "Opção desconhecida: --porta." },
        { { "--db" }, "Falta o valor da opção --db." },
    };
    for (const auto& c : cases) {
        ServerProcess server(c.arguments);
        EXPECT_EQ(server.stop(0), 1) << c.message;
        EXPECT_THAT(server.output(), HasSubstr(c.message));
    }
}

class ServerProgramStoreTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override {
        m_store = std::make_unique<TestStore>(GetParam(), 1);
        char pattern[] = "/tmp/pqv-program-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        m_store.reset();
        std::filesystem::remove_all(m_folder);
    }

    std::unique_ptr<TestStore> m_store;
    std::filesystem::path m_folder;
};

TEST_P(ServerProgramStoreTest, InitDemoServesTheHostsOperatorOnLoopbackAndStopsOnSignal) {
    const auto settingsPath = m_folder / "host.conf";
    ServerProcess server({ "--db", m_store->location(), "--listen", "127.0.0.1:0", "--init-demo",
                           "--demo-size", "300", "--host-settings", settingsPath.string(), "--threads",
                           "2" });
    const std::string port =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
    ASSERT_FALSE(port.empty()) << server.output();

    struct stat info {};
    ASSERT_EQ(::stat(settingsPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    const HostSettingsFile settings(settingsPath);
    const std::string op = settings.value(HostSettingsFile::operatorName).value_or("");
    const std::string secret = settings.value(HostSettingsFile::secretName).value_or("");
    ASSERT_FALSE(secret.empty());

    {
        rpc::Client client;
        client.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
        client.startSession(RdmPesqSatisf::objectName, op, secret);
        const rpc::Variant result =
            client.call("GetOrca", { "0001", rpc::DateTime { 0 }, rpc::DateTime { 0 }, "T", "", "", "T", "",
                                     "T", "", "T", "", "T", "12", "" });
        ASSERT_TRUE(result.toArray().at(0).toBool()) << result.toArray().at(1).toText();
        rpc::Client intruder;
        intruder.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
        EXPECT_THROW(intruder.startSession(RdmPesqSatisf::objectName, op, "adivinhado"), std::runtime_error);
    }
    EXPECT_FALSE(server.waitForLine(std::regex("GetOrca [0-9.]+ ms ok operador=" + op)).empty());
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_THAT(server.output(), HasSubstr("servidor parado"));
    EXPECT_THAT(server.output(), HasSubstr("sessão recusada para o operador " + op));
    EXPECT_THAT(server.output(), Not(HasSubstr(secret)));
}

TEST_P(ServerProgramStoreTest, InitOnlySetsUpAndEndsAndASecondRunKeepsTheData) {
    const auto settingsPath = m_folder / "host.conf";
    const std::vector<std::string> arguments {
        "--db", m_store->location(), "--init-demo",         "--demo-size",
        "120",  "--host-settings",   settingsPath.string(), "--init-only"
    };
    ServerProcess first(arguments);
    EXPECT_EQ(first.stop(0), 0) << first.output();
    EXPECT_THAT(first.output(), HasSubstr("120 orçamentos"));
    ServerProcess second(arguments);
    EXPECT_EQ(second.stop(0), 0) << second.output();
    EXPECT_THAT(second.output(), HasSubstr("já tem dados"));
    EXPECT_THAT(second.output(), HasSubstr("já tem segredo válido"));
    EXPECT_EQ(m_store->store().quoteCount(), 120);
}

PQV_INSTANTIATE_FOR_EVERY_STORE(ServerProgramStoreTest);

} // namespace
} // namespace pqv::appserver::testing
