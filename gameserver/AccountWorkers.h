#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kerno {

// A few threads for the account calls, each a slow password hash, so that the network threads never
// wait for one. The queue is bounded: a job that finds it full is refused at once. With no thread
// every job runs on the caller's thread (the application's tests).
class AccountWorkers {
public:
    AccountWorkers(unsigned threads, std::size_t maxQueued);
    // Lets the running jobs finish; the queued ones are dropped.
    ~AccountWorkers();
    AccountWorkers(const AccountWorkers&) = delete;
    AccountWorkers& operator=(const AccountWorkers&) = delete;

    // False when the queue is full: the job will not run.
    bool Submit(std::function<void()> job);

private:
    void work();

    const std::size_t maxQueued;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::vector<std::thread> threads;
};

} // namespace kerno
