#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pqv::rpc {

// A fixed number of threads that run jobs in the order they were posted, so that slow work (a store call,
// a secret's hash check) never holds up the threads that serve connections. However many jobs wait, only
// that many run at once. Internal to the server.
class WorkerPool {
public:
    struct Job {
        std::function<void()> run;
        // Called instead of run for a job that was still waiting when the pool stopped.
        std::function<void()> drop;
    };

    WorkerPool(std::string name, unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job; once the pool stops taking jobs, drops it at once.
    void post(Job job);
    // Takes no more jobs and drops those that wait; the jobs running go on.
    void stopTaking();
    // Waits for the jobs running to end and ends the threads.
    void join();

    // The jobs posted and not started yet.
    std::size_t waiting();
    unsigned threadCount() const { return static_cast<unsigned>(m_threads.size()); }

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_taking { true };
    std::vector<std::thread> m_threads;
};

} // namespace pqv::rpc
