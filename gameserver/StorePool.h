#pragma once

#include "gameserver/ForwardingStore.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kerno {

// A Store over a few stores of one database, each with its own connection: every call takes one that
// is free, opening another while fewer than `size` are open, else waits for one to be given back.
// A connection lost is opened again by its store at its next call.
class StorePool : public ForwardingStore {
public:
    using Opener = std::function<std::unique_ptr<Store>()>;

    // nullptr when the first store does not open: the database is not usable.
    static std::unique_ptr<StorePool> Open(std::size_t size, Opener opener);

protected:
    Store& Lend() override;
    void GiveBack(Store& store) override;

private:
    StorePool(std::size_t size, Opener opener, std::unique_ptr<Store> first);

    const std::size_t size;
    const Opener opener;
    std::mutex lock;
    std::condition_variable returned;
    std::vector<std::unique_ptr<Store>> open;
    std::vector<Store*> free;
    std::size_t opening = 0; // stores being opened outside the lock
};

} // namespace kerno
