#pragma once

#include "gameserver/Store.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kerno {

// The Store written once in SQL over the few operations both databases provide: prepared statements
// with $1… placeholders, transactions, and a script for schema changes. One connection, used under
// one lock.
class SqlStore : public Store {
public:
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
    bool SaveFriend(int ownerId, int friendId, int status, int likes) override;
    std::vector<FriendEntry> FriendsOf(int ownerId, bool friends) override;
    std::vector<FriendEntry> SearchPeople(int viewerId, std::string_view text, int limit,
                                          int offset) override;
    std::optional<FriendEntry> PersonFor(int viewerId, int personId) override;
    bool SetBlocked(int ownerId, int otherId, bool blocked) override;
    bool IsBlocked(int ownerId, int otherId) override;
    std::int64_t AddChat(int senderId, int targetId, std::string_view when, std::string_view text) override;
    std::vector<ChatRecord> Conversations(int accountId, int limit) override;
    std::vector<ChatRecord> Conversation(int accountId, int otherId, int limit) override;
    int MarkRead(int accountId, int otherId, const std::vector<std::int64_t>& ids) override;
    int HideMessages(int accountId, int otherId, const std::vector<std::int64_t>& ids) override;
    int UnreadCount(int accountId) override;
    std::vector<RankQuery::Entry> Leaderboard(const RankQuery& query) override;

    // The form nicknames and e-mails are compared in: compatibility forms and letter case folded
    // (NFKC_Casefold), so "ÉMILE", "émile" and an "é" written as "e" + accent are one name.
    static std::string CaseKey(std::string_view text);

protected:
    using Param = std::variant<std::int64_t, std::string>;
    using Row = std::vector<std::string>; // every column as text, NULL as ""
    struct Result {
        enum class Status { Ok, Constraint, Failed } status = Status::Failed;
        std::vector<Row> rows;
    };
    enum class Dialect { Sqlite, Postgres };

    explicit SqlStore(Dialect dialect) : dialect(dialect) {}

    // Brings the schema up to date and prepares every statement; the derived class calls it once
    // connected, before the store is shared.
    bool Setup();

    virtual bool RunScript(std::string_view sql) = 0;
    virtual bool Prepare(const std::string& name, const std::string& sql) = 0;
    virtual Result Run(const std::string& name, const std::vector<Param>& params) = 0;
    virtual bool Begin() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;

private:
    template <class Body> bool InTransaction(Body&& body);
    bool Migrate();
    int ReadVersion();
    std::optional<AccountRecord> FindOne(const std::string& query, const Param& key);
    bool AddStats(const std::vector<GameStats>& deltas);
    std::string SchemaText(std::string_view sql) const;
    // The friends, chat and leaderboard statements, by name.
    static std::vector<std::pair<std::string, std::string>> CommunityQueries();
    std::vector<FriendEntry> People(const std::string& query, const std::vector<Param>& params);
    int ChangeEach(const std::string& query, int accountId, int otherId,
                   const std::vector<std::int64_t>& ids);

    Dialect dialect;
    std::mutex lock;
    int version = 0;
};

template <class Body> bool SqlStore::InTransaction(Body&& body) {
    if (!Begin()) return false;
    if (body() && Commit()) return true;
    Rollback();
    return false;
}

} // namespace kerno
