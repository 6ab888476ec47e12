#include "appserver/store/GroupCommit.h"

#include <optional>
#include <utility>

namespace pqv::appserver {

GroupCommit::GroupCommit(ConnectionPool& pool, std::mutex& writer)
    : m_pool(pool)
    , m_writer(writer) {}

void GroupCommit::run(const Work& work, CallDeadline deadline) {
    Call call { &work, deadline, nullptr };
    std::unique_lock lock(m_mutex);
    m_waiting.push_back(&call);
    while (!call.done) {
        if (m_writing) {
            m_written.wait(lock);
            continue;
        }
        // No group is being written: this caller writes every call that waits, its own among them.
        m_writing = true;
        std::vector<Call*> group;
        group.swap(m_waiting);
        lock.unlock();
        write(group);
        lock.lock();
        for (Call* member : group)
            member->done = true;
        m_writing = false;
        m_written.notify_all();
    }
    lock.unlock();
    if (call.error)
        std::rethrow_exception(call.error);
}

std::size_t GroupCommit::waiting() {
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

void GroupCommit::write(const std::vector<Call*>& group) {
    std::lock_guard writer(m_writer);
    std::vector<Call*> pending = group;
    while (!pending.empty()) {
        auto connection = m_pool.acquire();
        std::vector<Call*> applied;
        try {
            connection->begin(SqlConnection::TransactionMode::Write);
            if (auto again = applyAll(*connection, pending)) {
                pending = std::move(*again);
                continue;
            }
            // A call whose client has stopped waiting is not committed: the others run again without it.
            if (auto onTime = withoutLateCalls(pending)) {
                connection->rollback();
                pending = std::move(*onTime);
                continue;
            }
            connection->commit();
            if (onGroupWritten)
                onGroupWritten(pending.size());
            return;
        } catch (...) {
            // The transaction could not begin or commit: no call of the group is kept.
            connection->rollback();
            for (Call* call : pending)
                if (!call->error)
                    call->error = std::current_exception();
            return;
        }
    }
}

std::optional<std::vector<GroupCommit::Call*>> GroupCommit::applyAll(SqlConnection& connection,
                                                                     const std::vector<Call*>& group) {
    for (std::size_t k = 0; k < group.size(); ++k) {
        Call* call = group[k];
        if (passed(call->deadline)) {
            // Late already: not run at all.
            call->error = std::make_exception_ptr(DeadlinePassed());
            continue;
        }
        if (group.size() == 1) {
            // Alone in its transaction: the transaction is its savepoint, and is given up with it.
            try {
                (*call->work)(connection);
                return std::nullopt;
            } catch (...) {
                call->error = std::current_exception();
            }
            connection.rollback();
            return std::vector<Call*> {};
        }
        connection.execute("SAVEPOINT pqv_call", {});
        try {
            (*call->work)(connection);
            connection.execute("RELEASE pqv_call", {});
            continue;
        } catch (...) {
            call->error = std::current_exception();
        }
        bool undone = false;
        if (connection.inTransaction()) {
            try {
                connection.execute("ROLLBACK TO pqv_call", {});
                connection.execute("RELEASE pqv_call", {});
                undone = true;
            } catch (...) {
            }
        }
        if (!undone) {
            // The database gave up the whole transaction with this call: the calls before it lost their
            // work and run again, with the calls after it, in a new one.
            connection.rollback();
            std::vector<Call*> again;
            for (std::size_t other = 0; other < group.size(); ++other)
                if (other != k && !group[other]->error)
                    again.push_back(group[other]);
            return again;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<GroupCommit::Call*>>
GroupCommit::withoutLateCalls(const std::vector<Call*>& group) {
    std::vector<Call*> onTime;
    bool late = false;
    for (Call* call : group) {
        if (call->error)
            continue;
        if (passed(call->deadline)) {
            call->error = std::make_exception_ptr(DeadlinePassed());
            late = true;
        } else {
            onTime.push_back(call);
        }
    }
    if (!late)
        return std::nullopt;
    return onTime;
}

} // namespace pqv::appserver
