/*
 * Starts jobs in the order they were queued, with one lock over the queue and the stopping flag;
 * each job runs outside that lock, so a slow one holds up neither Submit nor the other threads.
 */
#include "gameserver/AccountWorkers.h"

namespace kerno {

AccountWorkers::AccountWorkers(unsigned threadCount, std::size_t maxQueued) : maxQueued(maxQueued) {
    for (unsigned k = 0; k < threadCount; ++k) threads.emplace_back([this] { work(); });
}

AccountWorkers::~AccountWorkers() {
    {
        std::lock_guard guard(lock);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    // Joined with the lock released, because a woken worker must take it to see stopping and
    // return.
    for (std::thread& thread : threads) thread.join();
}

bool AccountWorkers::Submit(std::function<void()> job) {
    if (threads.empty()) {
        job();
        return true;
    }
    {
        std::lock_guard guard(lock);
        if (stopping || queue.size() >= maxQueued) return false;
        queue.push_back(std::move(job));
    }
    wake.notify_one();
    return true;
}

void AccountWorkers::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock guard(lock);
            wake.wait(guard, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        job();
    }
}

} // namespace kerno
