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

Store& StorePool::take() {
    std::unique_lock guard(lock);
    for (;;) {
        if (!free.empty()) {
            Store* store = free.back();
            free.pop_back();
            return *store;
        }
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

void StorePool::giveBack(Store& store) {
    {
        std::lock_guard guard(lock);
        free.push_back(&store);
    }
    returned.notify_one();
}

template <class Call> auto StorePool::with(Call&& call) {
    Store& store = take();
    struct GiveBack {
        StorePool& pool;
        Store& store;
        ~GiveBack() { pool.giveBack(store); }
    } giveBackAfter{*this, store};
    return call(store);
}

int StorePool::SchemaVersion() {
    return with([](Store& s) { return s.SchemaVersion(); });
}
int StorePool::CreateAccount(const AccountRecord& account) {
    return with([&](Store& s) { return s.CreateAccount(account); });
}
std::optional<AccountRecord> StorePool::FindAccount(int id) {
    return with([&](Store& s) { return s.FindAccount(id); });
}
std::optional<AccountRecord> StorePool::FindAccountByNickname(std::string_view nickname) {
    return with([&](Store& s) { return s.FindAccountByNickname(nickname); });
}
std::optional<AccountRecord> StorePool::FindAccountByEmail(std::string_view email) {
    return with([&](Store& s) { return s.FindAccountByEmail(email); });
}
Store::Write StorePool::UpdateProfile(const PlayerData& profile) {
    return with([&](Store& s) { return s.UpdateProfile(profile); });
}
bool StorePool::SetPasswordHash(int id, std::string_view hash) {
    return with([&](Store& s) { return s.SetPasswordHash(id, hash); });
}
bool StorePool::SetLastLogin(int id, std::string_view when) {
    return with([&](Store& s) { return s.SetLastLogin(id, when); });
}
bool StorePool::DeleteAccount(int id) {
    return with([&](Store& s) { return s.DeleteAccount(id); });
}
std::vector<GameStats> StorePool::LoadStats(int id) {
    return with([&](Store& s) { return s.LoadStats(id); });
}
std::int64_t StorePool::BeginGame(const GameRecord& game, const std::vector<GameStats>& statDeltas) {
    return with([&](Store& s) { return s.BeginGame(game, statDeltas); });
}
bool StorePool::AddHand(std::int64_t gameId, const GameRecord::Hand& hand) {
    return with([&](Store& s) { return s.AddHand(gameId, hand); });
}
bool StorePool::FinishGame(const GameRecord& game, const std::vector<GameStats>& statDeltas) {
    return with([&](Store& s) { return s.FinishGame(game, statDeltas); });
}
std::optional<GameRecord> StorePool::LoadGame(std::int64_t gameId) {
    return with([&](Store& s) { return s.LoadGame(gameId); });
}
bool StorePool::SavePicture(int accountId, std::string_view type, std::string_view name) {
    return with([&](Store& s) { return s.SavePicture(accountId, type, name); });
}
std::vector<std::string> StorePool::PicturesOf(int accountId) {
    return with([&](Store& s) { return s.PicturesOf(accountId); });
}

} // namespace kerno
