/*
 * Turns account requests into replies and games into statistics, with the store as the holder of
 * the accounts. A scrambled profile passes ReadProfile, Editable and Check before sign-up or save
 * looks at the store, and these cheap refusals come before the slow password hash. Log-in and a
 * sign-up with a taken nickname share CheckAndLogIn, so both feed the same throttle. Log-in,
 * sign-up and save end in Accept when they succeed. Games are written as changes per person:
 * RecordGameStart counts the game, and RecordGameEnd adds the result once, compared with the seats
 * stored at the start.
 */
#include "gameserver/Accounts.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "protocol/DataManager.h"
#include "protocol/Json.h"
#include "protocol/Scrambling.h"
#include "protocol/SrvPlayer.h"
#include "protocol/TextFields.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace kerno {

namespace {

using Refusal = AccountReply::Refusal;

constexpr std::size_t MaxNicknameLength = 30; // code points
constexpr std::size_t MaxTextLength = 60;     // names, country, city
// Also bounds the log-in name, which may be an e-mail.
constexpr std::size_t MaxEmailLength = 254;
constexpr std::size_t MaxPasswordBytes = 1024;

// A person's text as the server keeps it: no protocol separator, no control character, bounded.
std::string Clean(std::string_view text, std::size_t maxLength = MaxTextLength) {
    // Bytes from 0x80 up are compared as unsigned and so pass, which keeps the letters of UTF-8
    // text whole; as signed values they would count as control characters. "Jo;hn#" becomes
    // "John".
    std::string out;
    for (char c : text)
        if (std::string_view(";#*/|:").find(c) == std::string_view::npos &&
            static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out += c;
    // Cut last, so dropped characters do not use up the length.
    return Utf8::Left(out, maxLength);
}

// Two spellings of each sex are folded into one: "F" is stored as "W" and "H" as "M". Anything
// else becomes empty rather than a refusal.
std::string CleanSex(std::string_view sex) {
    if (sex == "W" || sex == "F") return "W";
    if (sex == "M" || sex == "H") return "M";
    return "";
}

// Takes two or three ASCII letters and returns them in capitals: "fr" gives "FR", while "f1" or
// "f" gives an empty code.
std::string CleanCountryCode(std::string_view code) {
    if (code.size() < 2 || code.size() > 3 || !std::all_of(code.begin(), code.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        }))
        return "";
    std::string out(code);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// The permitted characters leave out both slashes, and ".." is refused, so the name stays a single
// file name when it is joined to a directory.
bool IsStockAvatarName(std::string_view name) {
    return !name.empty() && name.size() <= 40 && name.find("..") == std::string_view::npos &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
           });
}

// A stock avatar, the player's own photo, or no avatar at all.
bool IsAllowedAvatar(std::string_view type, std::string_view name, int accountId) {
    if (type.empty() && name.empty()) return true;
    if (type == "Pictures") {
        // The id is part of the name, so account 12 may name "P_12" or "P_12.png" and no other
        // photo. Without a positive id no photo is allowed.
        const std::string own = "P_" + std::to_string(accountId);
        return accountId > 0 && (name == own || name == own + ".png");
    }
    for (std::string_view stock : {"F_Modern", "H_Modern", "F_BD", "H_BD"})
        if (type == stock) return IsStockAvatarName(name);
    return false;
}

// What a person may set: nickname, password, sex, names, e-mail, country fields and avatar.
PlayerData Editable(const PlayerData& sent) {
    // Starts from an empty profile, so an Id, a level or a date sent by the client is dropped.
    // Nickname, e-mail and avatar are copied unchanged, for Check and IsAllowedAvatar to judge as
    // they were sent.
    PlayerData p;
    p.NickName = sent.NickName;
    p.Password = Scrambling::XorDecrypt(sent.Password); // as "FPAL" reads it, should it come scrambled
    p.PlayerSex = CleanSex(sent.PlayerSex);
    p.PlayerFirstName = Clean(sent.PlayerFirstName);
    p.PlayerLastName = Clean(sent.PlayerLastName);
    p.PlayerCountryCode = CleanCountryCode(sent.PlayerCountryCode);
    p.PlayerCountry = Clean(sent.PlayerCountry);
    p.PlayerCity = Clean(sent.PlayerCity);
    p.PlayerEMAIL = sent.PlayerEMAIL;
    p.PlayerAvatarFileName = sent.PlayerAvatarFileName;
    p.PlayerAvatarType = sent.PlayerAvatarType;
    return p;
}

// The client's own checks, in its order; an empty password passes when allowed (a save keeps it).
Refusal Check(const PlayerData& p, bool passwordRequired) {
    // The first rule that fails decides the reason, so the order of these lines is what the client
    // sees.
    if (Utf8::Length(p.NickName) < 3) return Refusal::NicknameTooShort;
    if (Utf8::Length(p.NickName) > MaxNicknameLength || !SrvPlayer::IsValidNickname(p.NickName))
        return Refusal::NicknameInvalid;
    if (p.PlayerEMAIL.size() > MaxEmailLength || !DataManager::IsValidEmail(p.PlayerEMAIL))
        return Refusal::EmailInvalid;
    if (passwordRequired && p.Password.empty()) return Refusal::PasswordEmpty;
    if (p.Password.size() > MaxPasswordBytes) return Refusal::Unreadable;
    return Refusal::None;
}

// The profile JSON of "FPAC"/"FPAS", or nothing when it is not a JSON object.
std::optional<PlayerData> ReadProfile(std::string_view scrambled) {
    const std::string json = Scrambling::XorDecrypt(scrambled);
    // accept() tests the text without throwing, so parse() only meets valid JSON. A valid text
    // such as "[]" or "12" is still turned away, as it has no fields to read.
    if (!nlohmann::json::accept(json) || !nlohmann::json::parse(json).is_object()) return std::nullopt;
    return Json::JsonToPlayerData(json);
}

} // namespace

// The store is held by reference and must outlive this object.
Accounts::Accounts(Store& store, Settings settings, LoginThrottle::Clock clock)
    : store(store), settings(settings), hasher(settings.passwordCost),
      throttle(settings.throttle, std::move(clock)) {}

// A score of 60 holds two full steps of 25, so the level is 1 + 2 * 0.5 = 2. The cap of 5 is
// reached at 200, and a negative score counts as 0.
float Accounts::LevelForScore(int score) {
    return std::min(5.0f, 1.0f + 0.5f * std::floor(std::max(score, 0) / 25.0f));
}

// The text in what goes to the log only, so callers name accounts by number and leave passwords
// out; the reply carries just the reason. The kind stays at its default, which SignUp compares
// with Refused.
AccountReply Accounts::Refuse(Refusal reason, std::string_view what) {
    Log::w("Accounts: refused, " + std::string(what) + " (" + std::string(AccountReply::RefusalKey(reason)) +
               ")",
           6);
    AccountReply reply;
    reply.reason = reason;
    return reply;
}

// Takes the password in the clear, because the reply's profile carries it back to the client in
// place of whatever the stored profile holds.
AccountReply Accounts::Accept(const AccountRecord& account, std::string password) {
    AccountReply reply;
    reply.kind = AccountReply::Kind::Accepted;
    reply.profile = account.profile;
    reply.profile.Password = std::move(password);
    reply.stats = Stats(account.profile.Id);
    float level = 1;
    for (const GameStats& s : reply.stats) level = std::max(level, s.PlayerLevel);
    // The profile shows the best level over all game types, at least 1, with the half cut off: 2.5
    // becomes "2".
    reply.profile.PlayerLevels = std::to_string(static_cast<int>(level));
    return reply;
}

AccountReply Accounts::CheckAndLogIn(const AccountRecord& account, std::string_view password,
                                     std::string_view address) {
    const int id = account.profile.Id;
    const std::string key = std::to_string(id);
    // Asked before Verify, so an attempt that is held back costs no password hash and is not
    // counted as another failure.
    if (throttle.IsBlocked(address, key))
        return Refuse(Refusal::TooManyAttempts, "account " + key + " held back");
    if (!hasher.Verify(account.passwordHash, password)) {
        throttle.RecordFailure(address, key);
        return Refuse(Refusal::None, "wrong password for account " + key);
    }
    throttle.RecordSuccess(address, key);
    // Only here is the clear password at hand together with a hash it has just matched, so this is
    // where an outdated hash can be replaced. If hashing or storing fails, the old hash stays and
    // the log-in goes on.
    if (hasher.NeedsRehash(account.passwordHash)) {
        const std::string hash = hasher.Hash(password);
        if (!hash.empty() && store.SetPasswordHash(id, hash))
            Log::w("Accounts: account " + key + " hashed again", 6);
    }
    store.SetLastLogin(id, PlayerData::Now());
    Log::w("Accounts: account " + key + " logged in", 6);
    return Accept(account, std::string(password));
}

AccountReply Accounts::LogIn(const LoginRequest& request) {
    // An old client is answered before its password is even unscrambled. With the default of 209,
    // version 208 is refused and 209 goes on.
    if (request.clientVersion < settings.minClientVersion) {
        AccountReply reply;
        reply.kind = AccountReply::Kind::VersionTooOld;
        return reply;
    }
    const std::string password = Scrambling::XorDecrypt(request.scrambledPassword);
    if (request.login.empty() || request.login.size() > MaxEmailLength || password.empty() ||
        password.size() > MaxPasswordBytes)
        return Refuse(Refusal::None, "empty log-in");
    // Only the address can be checked yet, as no account has been looked up; CheckAndLogIn asks
    // again with the account's number.
    if (throttle.IsBlocked(request.address, ""))
        return Refuse(Refusal::TooManyAttempts, "address " + request.address + " held back");
    // The nickname goes first. The e-mail lookup runs only when no nickname matched and the text
    // holds an "@".
    std::optional<AccountRecord> account = store.FindAccountByNickname(request.login);
    if (!account && request.login.find('@') != std::string::npos)
        account = store.FindAccountByEmail(request.login);
    if (!account) {
        throttle.RecordFailure(request.address, "");
        // The same reason, None, as for a wrong password, so the reply's reason does not tell
        // whether the account exists; only the log does.
        return Refuse(Refusal::None, "unknown account");
    }
    return CheckAndLogIn(*account, password, request.address);
}

AccountReply Accounts::SignUp(std::string_view scrambledProfile, int clientVersion,
                              std::string_view address) {
    if (clientVersion < settings.minClientVersion) {
        AccountReply reply;
        reply.kind = AccountReply::Kind::VersionTooOld;
        return reply;
    }
    std::optional<PlayerData> sent = ReadProfile(scrambledProfile);
    if (!sent) return Refuse(Refusal::Unreadable, "sign-up profile does not read");
    PlayerData p = Editable(*sent);
    if (Refusal r = Check(p, true); r != Refusal::None) return Refuse(r, "sign-up");
    if (std::optional<AccountRecord> same = store.FindAccountByNickname(p.NickName)) {
        // The password is checked (and counted) as at a log-in; held back or wrong, the nickname is
        // simply taken.
        AccountReply reply = CheckAndLogIn(*same, p.Password, address);
        // An accepted log-in passes through unchanged; only a refusal gets the new reason.
        if (reply.kind == AccountReply::Kind::Refused) reply.reason = Refusal::NicknameTaken;
        return reply;
    }
    if (store.FindAccountByEmail(p.PlayerEMAIL)) return Refuse(Refusal::EmailTaken, "sign-up");
    // Id 0 stands for an account that does not exist yet, so an own photo cannot be named here,
    // only a stock avatar or none. Anything else is cleared and the sign-up goes on.
    if (!IsAllowedAvatar(p.PlayerAvatarType, p.PlayerAvatarFileName, 0)) {
        p.PlayerAvatarType.clear();
        p.PlayerAvatarFileName.clear();
    }
    AccountRecord account;
    account.passwordHash = hasher.Hash(p.Password);
    if (account.passwordHash.empty()) return Refuse(Refusal::StoreFailed, "sign-up not hashed");
    // Taken out of the profile before it is copied into the record, so the store receives only the
    // hash; the clear text is kept for the reply.
    const std::string password = std::move(p.Password);
    p.Password.clear();
    p.DateFirstConnexion = p.LastUpdate = PlayerData::Now();
    p.isServerSingUpDone = true;
    p.PlayerLevels = "1";
    account.profile = p;
    // A positive result is the new id, 0 means the nickname was taken and a negative one a
    // failure. Another sign-up can take the name after the lookup above, so this result decides.
    const int id = store.CreateAccount(account);
    if (id == 0) return Refuse(Refusal::NicknameTaken, "sign-up raced");
    if (id < 0) return Refuse(Refusal::StoreFailed, "sign-up not stored");
    account.profile.Id = id;
    account.lastLoginAt = PlayerData::Now();
    store.SetLastLogin(id, account.lastLoginAt);
    Log::w("Accounts: account " + std::to_string(id) + " signed up", 6);
    return Accept(account, password);
}

AccountReply Accounts::SaveProfile(int accountId, std::string_view scrambledProfile) {
    // An id of 0 or below is not looked up at all and counts as not logged in.
    std::optional<AccountRecord> account = accountId > 0 ? store.FindAccount(accountId) : std::nullopt;
    if (!account) return Refuse(Refusal::NotLoggedIn, "save without an account");
    std::optional<PlayerData> sent = ReadProfile(scrambledProfile);
    if (!sent) return Refuse(Refusal::Unreadable, "saved profile does not read");
    PlayerData p = Editable(*sent);
    if (Refusal r = Check(p, false); r != Refusal::None) return Refuse(r, "save");
    // Finding the account itself is no conflict, so a save that keeps its nickname or e-mail
    // passes.
    auto other = [&](const std::optional<AccountRecord>& found) {
        return found && found->profile.Id != accountId;
    };
    if (other(store.FindAccountByNickname(p.NickName))) return Refuse(Refusal::NicknameTaken, "save");
    if (other(store.FindAccountByEmail(p.PlayerEMAIL))) return Refuse(Refusal::EmailTaken, "save");

    // Starts from the stored profile and overwrites only the editable fields, so the Id, the first
    // connection date and the rest survive whatever the JSON held.
    PlayerData stored = account->profile;
    stored.NickName = p.NickName;
    stored.PlayerSex = p.PlayerSex;
    stored.PlayerFirstName = p.PlayerFirstName;
    stored.PlayerLastName = p.PlayerLastName;
    stored.PlayerCountryCode = p.PlayerCountryCode;
    stored.PlayerCountry = p.PlayerCountry;
    stored.PlayerCity = p.PlayerCity;
    stored.PlayerEMAIL = p.PlayerEMAIL;
    // A wrong avatar does not fail the save: the other fields are still written and the old avatar
    // stays.
    if (IsAllowedAvatar(p.PlayerAvatarType, p.PlayerAvatarFileName, accountId)) {
        stored.PlayerAvatarType = p.PlayerAvatarType;
        stored.PlayerAvatarFileName = p.PlayerAvatarFileName;
    } else {
        Log::w("Accounts: account " + std::to_string(accountId) +
                   " named an avatar not its own; kept the old",
               6);
    }
    stored.LastUpdate = PlayerData::Now();
    // An empty password keeps the current one, and one that already matches the hash is not hashed
    // again.
    if (!p.Password.empty() && !hasher.Verify(account->passwordHash, p.Password)) {
        const std::string hash = hasher.Hash(p.Password);
        if (hash.empty() || !store.SetPasswordHash(accountId, hash))
            return Refuse(Refusal::StoreFailed, "new password not stored");
    }
    // The lookups above can be out of date by now, so Taken from the write itself is answered too.
    Store::Write written = store.UpdateProfile(stored);
    if (written == Store::Write::Taken) return Refuse(Refusal::NicknameTaken, "save raced");
    if (written == Store::Write::Failed) return Refuse(Refusal::StoreFailed, "save not stored");
    account->profile = stored;
    return Accept(*account, p.Password);
}

std::vector<std::string> Accounts::DeleteAccount(int accountId) {
    // Read before the deletion, which removes the records this list comes from. A failed deletion
    // returns no names, so the caller removes no files.
    std::vector<std::string> pictures = store.PicturesOf(accountId);
    if (!store.DeleteAccount(accountId)) return {};
    Log::w("Accounts: account " + std::to_string(accountId) + " deleted", 6);
    return pictures;
}

std::vector<GameStats> Accounts::Stats(int accountId) {
    std::vector<GameStats> list = store.LoadStats(accountId);
    // The level is worked out from the score at each load, so a change to LevelForScore shows at
    // once for old scores.
    for (GameStats& s : list) s.PlayerLevel = LevelForScore(s.PlayerScore);
    return list;
}

bool Accounts::AddPicture(int accountId, std::string_view type, std::string_view name) {
    std::optional<AccountRecord> account = accountId > 0 ? store.FindAccount(accountId) : std::nullopt;
    // The type is tested as well because IsAllowedAvatar also accepts stock avatars and an empty
    // pair, which are no uploaded photos.
    if (!account || type != "Pictures" || !IsAllowedAvatar(type, name, accountId)) {
        Log::w("Accounts: a picture not the account's own photo is not recorded for " +
                   std::to_string(accountId),
               5);
        return false;
    }
    account->profile.PlayerAvatarType = type;
    account->profile.PlayerAvatarFileName = name;
    // The avatar changes only once the picture's record is saved; if that fails, the profile is
    // left as it was.
    return store.SavePicture(accountId, type, name) &&
           store.UpdateProfile(account->profile) == Store::Write::Done;
}

std::int64_t Accounts::RecordGameStart(int roomId, int gameType, const std::array<int, 4>& seatIds) {
    if (gameType < 0 || gameType > 6) {
        Log::w("Accounts: no game type " + std::to_string(gameType) + " to record", 5);
        return -1;
    }
    GameRecord game;
    game.roomId = roomId;
    game.gameType = gameType;
    game.startedAt = PlayerData::Now();
    std::vector<GameStats> deltas;
    for (int seat = 0; seat < 4; ++seat) {
        game.seats[seat].playerId = seatIds[seat];
        // Only positive ids, the people, get a change; the 1 is the game being counted.
        // RecordGameEnd relies on this to avoid counting it twice.
        if (seatIds[seat] > 0) deltas.push_back({gameType, seatIds[seat], 0, 0, 1, 0, 0});
    }
    return store.BeginGame(game, deltas);
}

bool Accounts::RecordHandEnd(std::int64_t gameId, int handNo, std::uint64_t dealSeed,
                             const std::array<int, 4>& totals) {
    return store.AddHand(gameId, {handNo, dealSeed, totals});
}

bool Accounts::RecordGameEnd(std::int64_t gameId, const std::array<GameRecord::Seat, 4>& seats,
                             int winnerId) {
    std::optional<GameRecord> game = store.LoadGame(gameId);
    // An end time marks a finished game, so a second call for the same game adds no points.
    if (!game || !game->endedAt.empty()) {
        Log::w("Accounts: game " + std::to_string(gameId) + " is unknown or already over", 5);
        return false;
    }
    const bool partners = game->gameType == 0 || game->gameType == 1;
    std::vector<GameStats> deltas;
    for (int seat = 0; seat < 4; ++seat) {
        const int id = seats[seat].playerId;
        if (id <= 0) continue;
        GameStats d;
        d.GameCode = game->gameType;
        d.Id = id;
        // Partners sit opposite each other, two seats apart: for seat 3 this is (3 + 2) % 4 = seat
        // 1. Only game types 0 and 1 have partners.
        const bool partnerOfWinner = partners && seats[(seat + 2) % 4].rank == 1;
        d.AddGameEnd(seats[seat].rank, partnerOfWinner, false);
        if (d.gamesWon == 0) d.gamesLost = 1;
        // The loaded record still holds the seats of the start, so this must run before
        // game->seats is replaced below; afterwards everyone would look counted.
        const bool countedAtStart = std::any_of(game->seats.begin(), game->seats.end(),
                                                [&](const GameRecord::Seat& s) { return s.playerId == id; });
        // Set after AddGameEnd, so this value stands: 0 for a person seated at the start and 1 for
        // one who joined later.
        d.gamesCount = countedAtStart ? 0 : 1;
        deltas.push_back(d);
    }
    game->seats = seats;
    game->winnerId = winnerId;
    game->endedAt = PlayerData::Now();
    return store.FinishGame(*game, deltas);
}

} // namespace kerno
