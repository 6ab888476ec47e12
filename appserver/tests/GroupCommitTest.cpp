#include "appserver/store/GroupCommit.h"
#include "appserver/store/Refusal.h"
#include "appserver/store/SqliteConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace pqv::appserver {
namespace {

using ::testing::ElementsAre;

// A SQLite file with one table of keys, the pool of its connections and the group commit over them.
class GroupCommitTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pqv-group-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        const std::string path = m_folder + "/group.db";
        m_pool = std::make_unique<ConnectionPool>(
            [path] { return std::make_unique<SqliteConnection>(path, SqliteConnection::Settings {}); }, 4);
        m_pool->acquire()->executeScript("CREATE TABLE T (K TEXT PRIMARY KEY)");
        m_commit = std::make_unique<GroupCommit>(*m_pool, m_writer);
    }

    void TearDown() override {
        m_commit.reset();
        m_pool.reset();
        std::filesystem::remove_all(m_folder);
    }

    static GroupCommit::Work insert(const std::string& key) {
        return [key](SqlConnection& connection) {
            connection.execute("INSERT INTO T (K) VALUES ($1)", { key });
        };
    }

    std::vector<std::string> keys() {
        std::vector<std::string> found;
        auto connection = m_pool->acquire();
        connection->query("SELECT K FROM T ORDER BY K", {},
                          [&](const SqlRow& row) { found.push_back(row.string(0)); });
        return found;
    }

    // Runs `first` while the calls of `others` queue behind it, so that they are written as one group; each
    // of them with its deadline, when given.
    std::vector<std::exception_ptr> groupBehind(const GroupCommit::Work& first,
                                                const std::vector<GroupCommit::Work>& others,
                                                const std::vector<CallDeadline>& deadlines = {}) {
        std::promise<void> inside, release;
        std::shared_future<void> released = release.get_future().share();
        auto leader = std::async(std::launch::async, [&] {
            m_commit->run([&](SqlConnection& connection) {
                first(connection);
                inside.set_value();
                released.wait();
            });
        });
        inside.get_future().wait();
        std::vector<std::future<void>> members;
        for (std::size_t k = 0; k < others.size(); ++k)
            members.push_back(std::async(std::launch::async, [&, k] {
                m_commit->run(others[k], k < deadlines.size() ? deadlines[k] : NoDeadline);
            }));
        for (int attempt = 0; attempt < 2000 && m_commit->waiting() < others.size(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(m_commit->waiting(), others.size());
        release.set_value();
        leader.get();
        std::vector<std::exception_ptr> outcomes;
        for (auto& member : members) {
            try {
                member.get();
                outcomes.push_back(nullptr);
            } catch (...) {
                outcomes.push_back(std::current_exception());
            }
        }
        return outcomes;
    }

    template <typename Error = Refusal>
    static bool refused(const std::exception_ptr& outcome) {
        try {
            if (outcome)
                std::rethrow_exception(outcome);
        } catch (const Error&) {
            return true;
        } catch (...) {
        }
        return false;
    }

    std::string m_folder;
    std::mutex m_writer;
    std::unique_ptr<ConnectionPool> m_pool;
    std::unique_ptr<GroupCommit> m_commit;
};

// The middle call of a group of three fails after writing its row, in each way a call can fail: the
// other two are kept, and the failing one changes nothing.
TEST_F(GroupCommitTest, failingCallOfAGroupChangesNothingAndTheOthersAreKept) {
    struct Case {
        const char* what;
        std::function<void(SqlConnection&)> failure;
    };
    const std::vector<Case> cases {
        { "refused",
          [](SqlConnection&) {
              throw Refusal("recusada");
          } },
        // As SQLite does on its own for some failures: the whole transaction is given up.
        { "transaction given up",
          [](SqlConnection& connection) {
              connection.executeScript("ROLLBACK");
              throw Refusal("desfeita");
          } },
    };
    for (const auto& c : cases) {
        m_pool->acquire()->executeScript("DELETE FROM T");
        const auto outcomes = groupBehind(insert("A"), { insert("B"),
                                                         [&](SqlConnection& connection) {
                                                             insert("C")(connection);
                                                             c.failure(connection);
                                                         },
                                                         insert("D") });
        ASSERT_EQ(outcomes.size(), 3u) << c.what;
        EXPECT_EQ(outcomes[0], nullptr) << c.what;
        EXPECT_TRUE(refused(outcomes[1])) << c.what;
        EXPECT_EQ(outcomes[2], nullptr) << c.what;
        EXPECT_THAT(keys(), ElementsAre("A", "B", "D")) << c.what;
    }
}

// The middle call of a group of three is late: already when the group starts (it is not run at all), or
// only once it has written its row. Either way it keeps nothing, and the other two are kept.
TEST_F(GroupCommitTest, lateCallOfAGroupIsUndoneAloneAndTheOthersAreKept) {
    struct Case {
        const char* what;
        std::chrono::milliseconds left;
        bool waitsForItsDeadline;
    };
    const std::vector<Case> cases {
        { "late while waiting for the group", std::chrono::milliseconds(-1), false },
        { "late after its writes", std::chrono::milliseconds(200), true },
    };
    for (const auto& c : cases) {
        m_pool->acquire()->executeScript("DELETE FROM T");
        const CallDeadline deadline = std::chrono::steady_clock::now() + c.left;
        bool ran = false;
        const auto late = [&](SqlConnection& connection) {
            ran = true;
            insert("C")(connection);
            if (c.waitsForItsDeadline)
                std::this_thread::sleep_until(deadline + std::chrono::milliseconds(1));
        };
        const auto outcomes = groupBehind(insert("A"), { insert("B"), late, insert("D") },
                                          { NoDeadline, deadline, NoDeadline });
        ASSERT_EQ(outcomes.size(), 3u) << c.what;
        EXPECT_EQ(outcomes[0], nullptr) << c.what;
        EXPECT_TRUE(refused<DeadlinePassed>(outcomes[1])) << c.what;
        EXPECT_EQ(outcomes[2], nullptr) << c.what;
        EXPECT_THAT(keys(), ElementsAre("A", "B", "D")) << c.what;
        if (!c.waitsForItsDeadline) {
            EXPECT_FALSE(ran) << c.what;
        }
    }
}

TEST_F(GroupCommitTest, failedCommitFailsEveryCallOfTheGroupAndKeepsNothingOfIt) {
    // A deferred key check fails only at the commit.
    m_pool->acquire()->executeScript("CREATE TABLE P (K TEXT PRIMARY KEY);"
                                     "CREATE TABLE F (K TEXT REFERENCES P (K) DEFERRABLE INITIALLY DEFERRED);"
                                     "PRAGMA foreign_keys = ON;");
    const auto orphan = [](SqlConnection& connection) {
        connection.execute("INSERT INTO F (K) VALUES ('nenhum')", {});
    };
    const auto outcomes = groupBehind(insert("A"), { insert("B"), orphan });
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_NE(outcomes[0], nullptr);
    EXPECT_NE(outcomes[1], nullptr);
    // The first call was committed alone, before the group.
    EXPECT_THAT(keys(), ElementsAre("A"));
}

TEST_F(GroupCommitTest, callsOneAfterAnotherEachCommitAlone) {
    m_commit->run(insert("A"));
    EXPECT_THROW(m_commit->run([](SqlConnection&) { throw Refusal("não"); }), Refusal);
    m_commit->run(insert("B"));
    EXPECT_THAT(keys(), ElementsAre("A", "B"));
}

// A call alone in its group writes its row and then fails, in each way a call can fail: it keeps nothing,
// and the lone calls before and after it are kept.
TEST_F(GroupCommitTest, failingLoneCallChangesNothing) {
    struct Case {
        const char* what;
        std::chrono::milliseconds left;
        std::function<void(SqlConnection&, CallDeadline)> failure;
        bool late;
    };
    const std::vector<Case> cases {
        { "refused", std::chrono::minutes(1), [](SqlConnection&, CallDeadline) { throw Refusal("recusada"); },
          false },
        { "transaction given up", std::chrono::minutes(1),
          [](SqlConnection& connection, CallDeadline) {
              connection.executeScript("ROLLBACK");
              throw Refusal("desfeita");
          },
          false },
        { "late after its writes", std::chrono::milliseconds(100),
          [](SqlConnection&, CallDeadline deadline) {
              std::this_thread::sleep_until(deadline + std::chrono::milliseconds(1));
          },
          true },
    };
    for (const auto& c : cases) {
        m_pool->acquire()->executeScript("DELETE FROM T");
        m_commit->run(insert("A"));
        const CallDeadline deadline = std::chrono::steady_clock::now() + c.left;
        const auto failing = [&](SqlConnection& connection) {
            insert("C")(connection);
            c.failure(connection, deadline);
        };
        if (c.late) {
            EXPECT_THROW(m_commit->run(failing, deadline), DeadlinePassed) << c.what;
        } else {
            EXPECT_THROW(m_commit->run(failing, deadline), Refusal) << c.what;
        }
        m_commit->run(insert("B"));
        EXPECT_THAT(keys(), ElementsAre("A", "B")) << c.what;
    }
}

} // namespace
} // namespace pqv::appserver
