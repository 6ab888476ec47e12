#pragma once

#include <atomic>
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
// that many run at once. A thread with nothing to do watches the queue for a short while before it goes
// to sleep, one thread at a time, so that a job posted soon after (the next call of a client that has
// just been answered) starts without the wait for a sleeping thread to be woken. Internal to the server.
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

    // Where a job waits: after every job waiting, or ahead of those posted Behind (after those posted
    // Ahead before it).
    enum class Place { Behind, Ahead };

    // Queues the job; once the pool stops taking jobs, drops it at once.
    void post(Job job, Place place = Place::Behind);
    // Takes no more jobs and drops those that wait; the jobs running go on.
    void stopTaking();
    // Waits for the jobs running to end and ends the threads.
    void join();

    // The jobs posted and not started yet.
    std::size_t waiting();
    unsigned threadCount() const { return static_cast<unsigned>(m_threads.size()); }

private:
    void work();

    // Watches the queue until a job comes, for a short while at most.
    void watchQueue();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    // The jobs at the front of the queue that were posted Ahead.
    std::size_t m_ahead { 0 };
    // The queue's length, for the thread that watches it without the lock.
    std::atomic<std::size_t> m_queued { 0 };
    // The threads watching the queue now; a job that one of them will take needs no wake-up.
    unsigned m_watching { 0 };
    bool m_taking { true };
    std::vector<std::thread> m_threads;
};

} // namespace pqv::rpc
