#pragma once

#include "gameserver/AccountReply.h"
#include "gameserver/GameRecord.h"
#include "gameserver/LoginThrottle.h"
#include "gameserver/PasswordHasher.h"
#include "gameserver/Store.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// Sign-up, log-in, profile save and deletion over a Store, with every check the client makes made
// again here, and the statistics the server counts from the games its rooms run. Passwords arrive
// scrambled, are kept only as Argon2id hashes and are never logged. Thread-safe as the Store is.
class Accounts {
public:
    struct Settings {
        PasswordHasher::Cost passwordCost;
        int minClientVersion = 209;
        LoginThrottle::Settings throttle;
    };
    struct LoginRequest {
        std::string login;             // nickname or e-mail ("FPAL" s1)
        std::string scrambledPassword; // "FPAL" s2
        int clientVersion = 0;         // "FPAL" i2
        std::string address;           // the connection's remote address, for the throttle
    };

    Accounts(
        Store& store, Settings settings,
        LoginThrottle::Clock clock = [] { return std::chrono::steady_clock::now(); });

    AccountReply LogIn(const LoginRequest& request);
    // "FPAC": x = the scrambled profile JSON, i2 = the client version. A taken nickname whose
    // password matches is a log-in (the same person on a new device).
    AccountReply SignUp(std::string_view scrambledProfile, int clientVersion, std::string_view address);
    // "FPAS" of a logged-in session: only the fields a person may edit, for accountId whatever Id the
    // JSON holds; a new non-empty password is hashed again.
    AccountReply SaveProfile(int accountId, std::string_view scrambledProfile);
    // Removes the account and its statistics and pictures' records; returns the pictures ("type/name")
    // whose files the caller removes. Empty when there was nothing to delete.
    std::vector<std::string> DeleteAccount(int accountId);
    // The account's statistics, each with its level.
    std::vector<GameStats> Stats(int accountId);
    // The account's own photo ("Pictures", "P_<id>.png") was stored: it is recorded and becomes the
    // account's avatar. False (logged) for any other picture.
    bool AddPicture(int accountId, std::string_view type, std::string_view name);

    // A game starts in a room: seatIds are the four seats' ids (people positive, robots negative).
    // Counts a game for every person seated. The game record's id, or -1.
    std::int64_t RecordGameStart(int roomId, int gameType, const std::array<int, 4>& seatIds);
    bool RecordHandEnd(std::int64_t gameId, int handNo, std::uint64_t dealSeed,
                       const std::array<int, 4>& totals);
    // The game is over: the seats at the end (id, final score, 1-based rank) and the winner's id.
    // Every person seated now gets the points of the ranking table, a win or a loss, and a game when he
    // was not counted at the start (he took a seat meanwhile).
    bool RecordGameEnd(std::int64_t gameId, const std::array<GameRecord::Seat, 4>& seats, int winnerId);

    // The store behind the accounts, for the community lists kept beside them.
    Store& Storage() { return store; }

    // The level shown for a score: 1 at 0 points, half a level every 25 points, at most 5.
    static float LevelForScore(int score);

private:
    AccountReply Accept(const AccountRecord& account, std::string password);
    AccountReply Refuse(AccountReply::Refusal reason, std::string_view what);
    AccountReply CheckAndLogIn(const AccountRecord& account, std::string_view password,
                               std::string_view address);

    Store& store;
    Settings settings;
    PasswordHasher hasher;
    LoginThrottle throttle;
};

} // namespace kerno
