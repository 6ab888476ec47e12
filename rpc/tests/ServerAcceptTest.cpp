// Accepting when the process has run out of descriptors: the server waits and tries again, logs the run of
// failures once, and serves again as soon as descriptors are free.
#include "RawSession.h"
#include "TestServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

using namespace pqv::rpc;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Lowers this process's limit of descriptors and takes all but one of those left; gives them back when
// released or destroyed.
class DescriptorsTaken {
public:
    DescriptorsTaken() {
        getrlimit(RLIMIT_NOFILE, &m_original);
        rlimit lowered = m_original;
        lowered.rlim_cur = openDescriptors() + 16;
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (;;) {
            const int descriptor = ::dup(0);
            if (descriptor < 0) {
                break;
            }
            m_taken.push_back(descriptor);
        }
        ::close(m_taken.back());
        m_taken.pop_back();
    }
    ~DescriptorsTaken() { release(); }

    void release() {
        for (int descriptor : m_taken) {
            ::close(descriptor);
        }
        m_taken.clear();
        setrlimit(RLIMIT_NOFILE, &m_original);
    }

private:
    static rlim_t openDescriptors() {
        rlim_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            ++count;
        }
        return count;
    }

    rlimit m_original {};
    std::vector<int> m_taken;
};

TEST(ServerAccept, runOfFailedAcceptsIsLoggedOnceAndServingResumes) {
    ServerSettings settings;
    settings.acceptRetryFirst = std::chrono::milliseconds(1);
    settings.acceptRetryLongest = std::chrono::milliseconds(4);
    TestServer server(settings);
    const auto loggedIn = server.openClient();
    RawConnection waiting;
    {
        DescriptorsTaken taken;
        // The last descriptor goes to this side of the connection; the server has none to accept it.
        waiting.connect(server.port());
        for (int attempt = 0; attempt < 2000 && server.server().failedAcceptsInARow() < 20; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(server.server().failedAcceptsInARow(), 20);
        EXPECT_EQ(loggedIn->call("WhoAmI", {}), Variant("0042"));
    }
    startRawSession(waiting);
    EXPECT_EQ(server.server().failedAcceptsInARow(), 0);
    const auto errors = server.connectionErrors();
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], StartsWith("Falha ao aceitar conexão: Too many open files"));
    EXPECT_THAT(errors[1], StartsWith("Conexões aceitas de novo após "));
}

} // namespace
