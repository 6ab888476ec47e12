#include "WorkerPool.h"

#include <pthread.h>

namespace pqv::rpc {

WorkerPool::WorkerPool(std::string name, unsigned threads) {
    name.resize(std::min<std::size_t>(name.size(), 15));
    for (unsigned k = 0; k < std::max(1u, threads); ++k) {
        m_threads.emplace_back([this] { work(); });
        pthread_setname_np(m_threads.back().native_handle(), name.c_str());
    }
}

WorkerPool::~WorkerPool() {
    stopTaking();
    join();
}

void WorkerPool::post(Job job) {
    {
        std::lock_guard lock(m_mutex);
        if (m_taking) {
            m_queue.push_back(std::move(job));
            m_wake.notify_one();
            return;
        }
    }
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
        dropped.swap(m_queue);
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

void WorkerPool::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return !m_queue.empty() || !m_taking; });
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // A job reports its own failures through its connection; it raises nothing.
        job.run();
    }
}

} // namespace pqv::rpc
