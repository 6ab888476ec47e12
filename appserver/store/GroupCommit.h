#pragma once

#include "appserver/store/CallDeadline.h"
#include "appserver/store/ConnectionPool.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace pqv::appserver {

// The writes of many calls in one transaction and one flush to disk, for a database that writes one
// transaction at a time (SQLite): the first caller to find no group being written writes the group of
// every call that waits, each call inside a savepoint of its own. A call that fails is rolled back to its
// savepoint and changes nothing; the others are kept. No call returns before the group's commit is
// durable, and each gets its own outcome: done, or its own exception. A call whose deadline passes before
// the group commits is undone alone (DeadlinePassed), like a call that failed.
class GroupCommit {
public:
    using Work = std::function<void(SqlConnection& connection)>;

    // `writer` is held for the length of each group's transaction: the lock of the store's other writers.
    GroupCommit(ConnectionPool& pool, std::mutex& writer);

    // Runs the work in the next group and returns once that group is committed; raises what the work
    // raised, the failure of the group's commit, or DeadlinePassed when the group could not commit before
    // the deadline.
    void run(const Work& work, CallDeadline deadline = NoDeadline);
    // The calls waiting for the next group.
    std::size_t waiting();

    // After each group's commit, with the number of calls it wrote (for the server's metrics); set before
    // the first call.
    std::function<void(std::size_t calls)> onGroupWritten;

private:
    struct Call {
        const Work* work;
        CallDeadline deadline;
        std::exception_ptr error;
        bool done { false };
    };

    void write(const std::vector<Call*>& group);
    // Runs each call of the group in its savepoint (a call alone, in the transaction itself). Empty when
    // the transaction may be committed; else the calls that must run again in a new transaction, because
    // a failure made the database give up the whole transaction.
    std::optional<std::vector<Call*>> applyAll(SqlConnection& connection, const std::vector<Call*>& group);
    // Gives the calls of the group whose deadline has passed their refusal; the calls that remain, or
    // empty when none was late.
    static std::optional<std::vector<Call*>> withoutLateCalls(const std::vector<Call*>& group);

    ConnectionPool& m_pool;
    std::mutex& m_writer;
    std::mutex m_mutex;
    std::condition_variable m_written;
    std::vector<Call*> m_waiting;
    bool m_writing { false };
};

} // namespace pqv::appserver
