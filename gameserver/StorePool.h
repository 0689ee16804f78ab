#pragma once

#include "gameserver/Store.h"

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
class StorePool : public Store {
public:
    using Opener = std::function<std::unique_ptr<Store>()>;

    // nullptr when the first store does not open: the database is not usable.
    static std::unique_ptr<StorePool> Open(std::size_t size, Opener opener);

    int SchemaVersion() override;
    int CreateAccount(const AccountRecord& account) override;
    std::optional<AccountRecord> FindAccount(int id) override;
    std::optional<AccountRecord> FindAccountByNickname(std::string_view nickname) override;
    std::optional<AccountRecord> FindAccountByEmail(std::string_view email) override;
    Write UpdateProfile(const PlayerData& profile) override;
    bool SetPasswordHash(int id, std::string_view hash) override;
    bool SetLastLogin(int id, std::string_view when) override;
    bool DeleteAccount(int id) override;
    std::vector<GameStats> LoadStats(int id) override;
    std::int64_t BeginGame(const GameRecord& game, const std::vector<GameStats>& statDeltas) override;
    bool AddHand(std::int64_t gameId, const GameRecord::Hand& hand) override;
    bool FinishGame(const GameRecord& game, const std::vector<GameStats>& statDeltas) override;
    std::optional<GameRecord> LoadGame(std::int64_t gameId) override;
    bool SavePicture(int accountId, std::string_view type, std::string_view name) override;
    std::vector<std::string> PicturesOf(int accountId) override;

private:
    StorePool(std::size_t size, Opener opener, std::unique_ptr<Store> first);
    // Runs `call` on a store of its own for the call's length.
    template <class Call> auto with(Call&& call);
    Store& take();
    void giveBack(Store& store);

    const std::size_t size;
    const Opener opener;
    std::mutex lock;
    std::condition_variable returned;
    std::vector<std::unique_ptr<Store>> open;
    std::vector<Store*> free;
    std::size_t opening = 0; // stores being opened outside the lock
};

} // namespace kerno
