#pragma once

#include "gameserver/AccountRecord.h"
#include "gameserver/ChatRecord.h"
#include "gameserver/FriendEntry.h"
#include "gameserver/GameRecord.h"
#include "gameserver/RankQuery.h"
#include "protocol/GameStats.h"
#include "protocol/PlayerData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// Every call of the Store, once: CALL(result, name, (parameters), (arguments)). The interface, the
// SQL store and the stores that hand calls on are all declared from this list.
#define KERNO_STORE_CALLS(CALL)                                                                              \
    /* The schema version the database is at. */                                                             \
    CALL(int, SchemaVersion, (), ())                                                                         \
    /* The new account's Id (account.profile.Id is ignored); 0 when its nickname or e-mail is taken, -1 on   \
       failure. */                                                                                           \
    CALL(int, CreateAccount, (const AccountRecord& account), (account))                                      \
    CALL(std::optional<AccountRecord>, FindAccount, (int id), (id))                                          \
    CALL(std::optional<AccountRecord>, FindAccountByNickname, (std::string_view nickname), (nickname))       \
    CALL(std::optional<AccountRecord>, FindAccountByEmail, (std::string_view email), (email))                \
    /* Every profile field of profile.Id but the Id itself, the password and the creation date. */           \
    CALL(Store::Write, UpdateProfile, (const PlayerData& profile), (profile))                                \
    CALL(bool, SetPasswordHash, (int id, std::string_view hash), (id, hash))                                 \
    CALL(bool, SetLastLogin, (int id, std::string_view when), (id, when))                                    \
    /* Removes the account, its statistics and its pictures' records; its seats in kept games become player  \
       0. False when there was no such account. */                                                           \
    CALL(bool, DeleteAccount, (int id), (id))                                                                \
    /* One entry per game type played (PlayerLevel left at 0), by game type. */                              \
    CALL(std::vector<GameStats>, LoadStats, (int id), (id))                                                  \
    /* Starts a game record (game.id, endedAt, ranks and hands ignored) and adds statDeltas to the           \
       statistics in the same transaction; the record's id, or -1. */                                        \
    CALL(std::int64_t, BeginGame, (const GameRecord& game, const std::vector<GameStats>& statDeltas),        \
         (game, statDeltas))                                                                                 \
    CALL(bool, AddHand, (std::int64_t gameId, const GameRecord::Hand& hand), (gameId, hand))                 \
    /* Writes the final seats, winner and end date of game.id and adds statDeltas, in one transaction.       \
       False for an unknown or already finished game. */                                                     \
    CALL(bool, FinishGame, (const GameRecord& game, const std::vector<GameStats>& statDeltas),               \
         (game, statDeltas))                                                                                 \
    CALL(std::optional<GameRecord>, LoadGame, (std::int64_t gameId), (gameId))                               \
    /* A picture kept for an account ("Pictures", "P_<id>.png"); saving it again is no change. */            \
    CALL(bool, SavePicture, (int accountId, std::string_view type, std::string_view name),                   \
         (accountId, type, name))                                                                            \
    /* The account's pictures as "type/name". */                                                             \
    CALL(std::vector<std::string>, PicturesOf, (int accountId), (accountId))                                 \
    /* Friends: ownerId's relation to friendId (status > 0 a friend; likes as given, the caller keeps them   \
       in range). A relation to oneself or to no account is refused. */                                      \
    CALL(bool, SaveFriend, (int ownerId, int friendId, int status, int likes),                               \
         (ownerId, friendId, status, likes))                                                                 \
    /* The people ownerId keeps a relation with: his friends, or (friends false) the others. */              \
    CALL(std::vector<FriendEntry>, FriendsOf, (int ownerId, bool friends), (ownerId, friends))               \
    /* People whose nickname holds text, matched literally whatever the letter case, by nickname. */         \
    CALL(std::vector<FriendEntry>, SearchPeople,                                                             \
         (int viewerId, std::string_view text, int limit, int offset), (viewerId, text, limit, offset))      \
    CALL(std::optional<FriendEntry>, PersonFor, (int viewerId, int personId), (viewerId, personId))          \
    CALL(bool, SetBlocked, (int ownerId, int otherId, bool blocked), (ownerId, otherId, blocked))            \
    CALL(bool, IsBlocked, (int ownerId, int otherId), (ownerId, otherId))                                    \
    /* Chat: the new message's number, or -1. */                                                             \
    CALL(std::int64_t, AddChat, (int senderId, int targetId, std::string_view when, std::string_view text),  \
         (senderId, targetId, when, text))                                                                   \
    /* One record per person accountId exchanged messages with (those he did not hide), newest first, each   \
       the last message with the other person's name and picture and the counts. */                          \
    CALL(std::vector<ChatRecord>, Conversations, (int accountId, int limit), (accountId, limit))             \
    /* The last messages between the two that accountId did not hide, oldest first. */                       \
    CALL(std::vector<ChatRecord>, Conversation, (int accountId, int otherId, int limit),                     \
         (accountId, otherId, limit))                                                                        \
    /* Of the numbered messages, those otherId sent accountId become read / those of the two hidden for      \
       accountId only. How many changed. */                                                                  \
    CALL(int, MarkRead, (int accountId, int otherId, const std::vector<std::int64_t>& ids),                  \
         (accountId, otherId, ids))                                                                          \
    CALL(int, HideMessages, (int accountId, int otherId, const std::vector<std::int64_t>& ids),              \
         (accountId, otherId, ids))                                                                          \
    CALL(int, UnreadCount, (int accountId), (accountId))                                                     \
    /* Leaderboard: the first page of the kind asked for, ranked by score (equal scores share a rank), then  \
       the requester's own line when it is not on the page and he has a score of that kind. */               \
    CALL(std::vector<RankQuery::Entry>, Leaderboard, (const RankQuery& query), (query))                      \
    /* Counts the leaderboards' ranks again from the accounts and statistics, as after a bulk import.        \
       Every call above keeps them up to date by itself. */                                                  \
    CALL(bool, RecountRankings, (), ())

#define KERNO_STORE_PURE(Result, Name, Params, Args) virtual Result Name Params = 0;
#define KERNO_STORE_OVERRIDE(Result, Name, Params, Args) Result Name Params override;

// What the game server keeps: accounts, statistics per game type, finished games, pictures' records,
// friends, chat and leaderboards. Every write is committed (and, on SQLite, synced) before the call
// returns, so a caller may acknowledge it. Nicknames and e-mails are unique regardless of letter case.
// Calls may come from any thread; failures are values plus a log line.
class Store {
public:
    enum class Write { Done, Taken, Failed };

    virtual ~Store() = default;

    // The store a --db text names: "" → the SQLite file "kerno-server.db" in dataDir;
    // "postgresql://…" or "postgres://…" → PostgreSQL, at most `connections` at once; "sqlite:PATH"
    // or any other text → SQLite at that path. Opens it and brings its schema up to date; nullptr
    // (logged) when that fails.
    static std::unique_ptr<Store> Open(std::string_view db, const std::filesystem::path& dataDir,
                                       std::size_t connections = 4);

    // The newest schema version this program knows.
    static int LatestSchemaVersion();

    KERNO_STORE_CALLS(KERNO_STORE_PURE)
};

} // namespace kerno
