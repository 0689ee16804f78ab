/*
 * Shares a bounded set of stores among concurrent callers. Lend pops one from `free` or opens
 * another with the mutex released, and GiveBack returns it and wakes one waiter. `open` owns the
 * stores for the pool's life, while `free` only points at them.
 */
#include "gameserver/StorePool.h"

#include "base/Log.h"

namespace kerno {

std::unique_ptr<StorePool> StorePool::Open(std::size_t size, Opener opener) {
    std::unique_ptr<Store> first = opener();
    if (!first) return nullptr;
    return std::unique_ptr<StorePool>(
        new StorePool(std::max<std::size_t>(size, 1), std::move(opener), std::move(first)));
}

StorePool::StorePool(std::size_t size, Opener opener, std::unique_ptr<Store> first)
    : size(size), opener(std::move(opener)) {
    free.push_back(first.get());
    open.push_back(std::move(first));
}

Store& StorePool::Lend() {
    std::unique_lock guard(lock);
    for (;;) {
        if (!free.empty()) {
            Store* store = free.back();
            free.pop_back();
            return *store;
        }
        // Openings in progress count too: with size 4, two stores lent and two being opened, a
        // fifth caller waits instead of exceeding the size.
        if (open.size() + opening < size) {
            ++opening;
            guard.unlock();
            std::unique_ptr<Store> added = opener();
            guard.lock();
            --opening;
            if (added) {
                open.push_back(std::move(added));
                return *open.back();
            }
            Log::w("Store: no further connection, " + std::to_string(open.size()) + " kept", 5);
        }
        returned.wait(guard, [this] { return !free.empty(); });
    }
}

void StorePool::GiveBack(Store& store) {
    {
        std::lock_guard guard(lock);
        free.push_back(&store);
    }
    returned.notify_one();
}

} // namespace kerno
