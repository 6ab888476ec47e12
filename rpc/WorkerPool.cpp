/*
 * Runs posted jobs on a fixed set of threads that share one queue under one mutex. A job passes
 * from post to a thread in work, which either is spinning in watchQueue or sleeps on m_wake, and
 * it runs with the mutex released. Stopping takes two steps in order: stopTaking empties the queue
 * and lets the threads finish, then join waits for them.
 */
#include "WorkerPool.h"

#include <pthread.h>

#include <chrono>

namespace pqv::rpc {

namespace {

// How long an idle thread watches the queue before it sleeps, and how many threads do so at once.
constexpr auto WatchTime = std::chrono::microseconds(50);
constexpr unsigned WatchingThreads = 1;

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

WorkerPool::WorkerPool(std::string name, unsigned threads) {
    // Linux allows 15 characters and a terminating null in a thread name; a longer one would be
    // rejected whole.
    name.resize(std::min<std::size_t>(name.size(), 15));
    for (unsigned k = 0; k < std::max(1u, threads); ++k) {
        m_threads.emplace_back([this] { work(); });
        pthread_setname_np(m_threads.back().native_handle(), name.c_str());
    }
}

// The order matters: threads leave their loop only once m_taking is false, so joining first would
// wait forever.
WorkerPool::~WorkerPool() {
    stopTaking();
    join();
}

void WorkerPool::post(Job job, Place place) {
    {
        std::lock_guard lock(m_mutex);
        if (m_taking) {
            // With A1, A2, B1 waiting and m_ahead at 2, a new Ahead job goes in at index 2,
            // between A2 and B1.
            if (place == Place::Ahead)
                m_queue.insert(m_queue.begin() + static_cast<std::ptrdiff_t>(m_ahead++), std::move(job));
            else
                m_queue.push_back(std::move(job));
            m_queued.store(m_queue.size(), std::memory_order_release);
            // Each watching thread takes a job before it sleeps; jobs beyond those wake a sleeping one.
            if (m_queue.size() > m_watching)
                m_wake.notify_one();
            return;
        }
    }
    // Reached only when the pool has stopped taking jobs. The mutex is already released, so the
    // callback may use the pool.
    if (job.drop)
        job.drop();
}

std::size_t WorkerPool::waiting() {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void WorkerPool::stopTaking() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_taking = false;
        // Swapped out under the lock and dropped after it, so that no callback runs while the
        // mutex is held.
        dropped.swap(m_queue);
        m_ahead = 0;
    }
    m_wake.notify_all();
    for (Job& job : dropped)
        if (job.drop)
            job.drop();
}

void WorkerPool::join() {
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void WorkerPool::watchQueue() {
    const auto until = std::chrono::steady_clock::now() + WatchTime;
    do {
        // The clock is read once per 64 looks at the counter, which keeps the loop mostly on the
        // cheap atomic read.
        for (int k = 0; k < 64; ++k) {
            if (m_queued.load(std::memory_order_acquire) > 0)
                return;
            pause();
        }
    } while (std::chrono::steady_clock::now() < until);
}

void WorkerPool::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_queue.empty() && m_taking && m_watching < WatchingThreads) {
            ++m_watching;
            lock.unlock();
            watchQueue();
            lock.lock();
            --m_watching;
        }
        // The condition is tested before sleeping, so a job posted while this thread was watching
        // is taken without a notification.
        m_wake.wait(lock, [&] { return !m_queue.empty() || !m_taking; });
        if (m_queue.empty())
            return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        // Ahead jobs fill the front of the queue, so while any remain the job just removed was one
        // of them.
        if (m_ahead > 0)
            --m_ahead;
        m_queued.store(m_queue.size(), std::memory_order_release);
        lock.unlock();
        // A job reports its own failures through its connection; it raises nothing.
        job.run();
        // Destroys what the job captured before the mutex is taken again, so those destructors
        // never run under it.
        job = {};
        lock.lock();
    }
}

} // namespace pqv::rpc
