#pragma once

#include "gameserver/AccountRecord.h"
#include "gameserver/GameRecord.h"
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

// What the game server keeps: accounts, statistics per game type, finished games, pictures' records.
// Every write is committed (and, on SQLite, synced) before the call returns, so a caller may
// acknowledge it. Nicknames and e-mails are unique regardless of letter case. Calls may come from any
// thread; failures are values plus a log line.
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

    // The schema version the database is at; the newest this program knows.
    virtual int SchemaVersion() = 0;
    static int LatestSchemaVersion();

    // The new account's Id (account.profile.Id is ignored); 0 when its nickname or e-mail is taken,
    // -1 on failure.
    virtual int CreateAccount(const AccountRecord& account) = 0;
    virtual std::optional<AccountRecord> FindAccount(int id) = 0;
    virtual std::optional<AccountRecord> FindAccountByNickname(std::string_view nickname) = 0;
    virtual std::optional<AccountRecord> FindAccountByEmail(std::string_view email) = 0;
    // Every profile field of profile.Id but the Id itself, the password and the creation date.
    virtual Write UpdateProfile(const PlayerData& profile) = 0;
    virtual bool SetPasswordHash(int id, std::string_view hash) = 0;
    virtual bool SetLastLogin(int id, std::string_view when) = 0;
    // Removes the account, its statistics and its pictures' records; its seats in kept games become
    // player 0. False when there was no such account.
    virtual bool DeleteAccount(int id) = 0;

    // One entry per game type played (PlayerLevel left at 0), by game type.
    virtual std::vector<GameStats> LoadStats(int id) = 0;

    // Starts a game record (game.id, endedAt, ranks and hands ignored) and adds statDeltas to the
    // statistics in the same transaction; the record's id, or -1.
    virtual std::int64_t BeginGame(const GameRecord& game, const std::vector<GameStats>& statDeltas) = 0;
    virtual bool AddHand(std::int64_t gameId, const GameRecord::Hand& hand) = 0;
    // Writes the final seats, winner and end date of game.id and adds statDeltas, in one transaction.
    // False for an unknown or already finished game.
    virtual bool FinishGame(const GameRecord& game, const std::vector<GameStats>& statDeltas) = 0;
    virtual std::optional<GameRecord> LoadGame(std::int64_t gameId) = 0;

    // A picture kept for an account ("Pictures", "P_<id>.png"); saving it again is no change.
    virtual bool SavePicture(int accountId, std::string_view type, std::string_view name) = 0;
    // The account's pictures as "type/name".
    virtual std::vector<std::string> PicturesOf(int accountId) = 0;
};

} // namespace kerno
