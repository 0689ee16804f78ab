#include "base/Log.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/PersonText.h"
#include "gameserver/ServerMessages.h"
#include "protocol/DataManager.h"
#include "protocol/Json.h"
#include "protocol/SrvPlayer.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

namespace kerno {

namespace {

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only what a person may edit, cleaned; the Id, money, levels, dates and flags are the server's own.
PlayerData editableFields(const PlayerData& sent) {
    PlayerData p;
    p.NickName = PersonText::Clean(sent.NickName, 32);
    p.Password = sent.Password;
    p.PlayerSex = sent.PlayerSex == "F" ? "W" : sent.PlayerSex == "H" ? "M" : sent.PlayerSex;
    if (p.PlayerSex != "W" && p.PlayerSex != "M") p.PlayerSex.clear();
    p.PlayerFirstName = PersonText::Clean(sent.PlayerFirstName);
    p.PlayerLastName = PersonText::Clean(sent.PlayerLastName);
    p.PlayerCountryCode = PersonText::Clean(sent.PlayerCountryCode, 3);
    p.PlayerCountry = PersonText::Clean(sent.PlayerCountry);
    p.PlayerCity = PersonText::Clean(sent.PlayerCity);
    p.PlayerEMAIL = PersonText::Clean(sent.PlayerEMAIL, 128);
    p.PlayerAvatarType = PersonText::Clean(sent.PlayerAvatarType, 16);
    p.PlayerAvatarFileName = PersonText::Clean(sent.PlayerAvatarFileName, 40);
    return p;
}

// The client's own checks, made again: nickname, e-mail, password.
AccountService::Outcome checkProfile(const PlayerData& p, bool passwordRequired) {
    if (p.NickName.size() < 3 || !SrvPlayer::IsValidNickname(p.NickName))
        return AccountService::Outcome::InvalidNickname;
    if (!DataManager::IsValidEmail(p.PlayerEMAIL)) return AccountService::Outcome::InvalidEmail;
    if (passwordRequired && p.Password.empty()) return AccountService::Outcome::EmptyPassword;
    return AccountService::Outcome::Ok;
}

// The profile JSON of a sign-up or save, or nothing when it does not read.
std::optional<PlayerData> readProfile(const std::string& scrambled) {
    const std::string text = ServerMessages::Unscramble(scrambled);
    if (!nlohmann::json::accept(text)) return std::nullopt;
    return Json::JsonToPlayerData(text);
}

} // namespace

std::string GameServerApp::reasonOf(AccountService::Outcome outcome) {
    switch (outcome) {
    case AccountService::Outcome::Ok:
        return "";
    case AccountService::Outcome::UnknownAccount:
        return "UnknownAccount";
    case AccountService::Outcome::WrongPassword:
        return "WrongPassword";
    case AccountService::Outcome::NicknameTaken:
        return "NicknameTaken";
    case AccountService::Outcome::InvalidNickname:
        return "InvalidNickname";
    case AccountService::Outcome::InvalidEmail:
        return "InvalidEmail";
    case AccountService::Outcome::EmptyPassword:
        return "EmptyPassword";
    case AccountService::Outcome::Failed:
        break;
    }
    return "ServerError";
}

bool GameServerApp::loginAllowed(SessionId id, const std::string& nickname) {
    const auto now = RateLimiter::Clock::now();
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s) return false;
    if (loginsByAddress.size() > 100000) loginsByAddress.clear();
    auto& perAddress =
        loginsByAddress.try_emplace(s->info.address, settings.loginsPerMinute / 60, settings.loginBurst)
            .first->second;
    if (!perAddress.Allow(now)) {
        Log::w("session " + std::to_string(id) + ": too many log-ins from " + s->info.address, 5);
        return false;
    }
    const auto failed = failuresByNickname.find(lowerAscii(nickname));
    if (failed != failuresByNickname.end() && now < failed->second.lockedUntil) {
        Log::w("session " + std::to_string(id) + ": account \"" + nickname + "\" paused after failed log-ins",
               5);
        return false;
    }
    return true;
}

void GameServerApp::loginFailed(const std::string& nickname) {
    const auto now = RateLimiter::Clock::now();
    std::lock_guard guard(lock);
    if (failuresByNickname.size() > 100000) failuresByNickname.clear();
    LoginFailures& f = failuresByNickname[lowerAscii(nickname)];
    if (!f.failures)
        f.failures = std::make_unique<RateLimiter>(settings.loginsPerMinute / 60, settings.loginBurst);
    if (!f.failures->Allow(now)) f.lockedUntil = now + std::chrono::minutes(1);
}

void GameServerApp::logIn(SessionId id, const MessageStruct& m) {
    if (m.i2 < settings.minClientVersion) {
        outbox.Send(id, ServerMessages::VersionRefused());
        return;
    }
    const std::string nickname = m.s1;
    const std::string password = ServerMessages::Unscramble(m.s2);
    if (!loginAllowed(id, nickname)) {
        outbox.Send(id, ServerMessages::LoginRefused("TooManyAttempts"));
        return;
    }
    if (nickname.empty() || password.empty()) {
        outbox.Send(id, ServerMessages::LoginRefused(reasonOf(AccountService::Outcome::EmptyPassword)));
        return;
    }
    const AccountService::Result result = accounts.LogIn(nickname, password);
    if (result.outcome != AccountService::Outcome::Ok) {
        Log::w("session " + std::to_string(id) + ": log-in of \"" + PersonText::Clean(nickname) +
                   "\" refused: " + reasonOf(result.outcome),
               4);
        loginFailed(nickname);
        outbox.Send(id, ServerMessages::LoginRefused(reasonOf(result.outcome)));
        return;
    }
    bind(id, result, password);
}

void GameServerApp::signUp(SessionId id, const MessageStruct& m) {
    if (m.i2 < settings.minClientVersion) {
        outbox.Send(id, ServerMessages::VersionRefused());
        return;
    }
    const auto sent = readProfile(m.x);
    if (!sent) {
        Log::w("session " + std::to_string(id) + ": sign-up profile unreadable", 5);
        outbox.Send(id, ServerMessages::LoginRefused("ServerError"));
        return;
    }
    PlayerData claimed = editableFields(*sent);
    if (!PictureDepot::IsStockSet(claimed.PlayerAvatarType)) {
        claimed.PlayerAvatarType.clear();
        claimed.PlayerAvatarFileName.clear();
    }
    if (!loginAllowed(id, claimed.NickName)) {
        outbox.Send(id, ServerMessages::LoginRefused("TooManyAttempts"));
        return;
    }
    AccountService::Outcome checked = checkProfile(claimed, true);
    AccountService::Result result;
    if (checked == AccountService::Outcome::Ok) {
        result = accounts.SignUp(claimed);
        // A taken nickname with its own password is the same person again (a reinstall): a log-in.
        if (result.outcome == AccountService::Outcome::NicknameTaken) {
            AccountService::Result again = accounts.LogIn(claimed.NickName, claimed.Password);
            if (again.outcome == AccountService::Outcome::Ok) result = std::move(again);
        }
        checked = result.outcome;
    }
    if (checked != AccountService::Outcome::Ok) {
        Log::w("session " + std::to_string(id) + ": sign-up of \"" + claimed.NickName +
                   "\" refused: " + reasonOf(checked),
               4);
        outbox.Send(id, ServerMessages::LoginRefused(reasonOf(checked)));
        return;
    }
    bind(id, result, claimed.Password);
}

void GameServerApp::save(SessionId id, const MessageStruct& m) {
    int accountId = 0;
    std::string password;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        accountId = s->accountId;
        password = s->password;
    }
    const auto sent = readProfile(m.x);
    if (!sent) {
        Log::w("session " + std::to_string(id) + ": saved profile unreadable", 5);
        outbox.Send(id, ServerMessages::LoginRefused("ServerError"));
        return;
    }
    if (sent->Id != accountId)
        Log::w("session " + std::to_string(id) + ": profile claims Id " + std::to_string(sent->Id) +
                   ", saved for account " + std::to_string(accountId),
               5);
    PlayerData claimed = editableFields(*sent);
    const bool ownPhoto = claimed.PlayerAvatarType == "Pictures" &&
                          claimed.PlayerAvatarFileName == PictureDepot::PhotoName(accountId);
    if (!ownPhoto && !PictureDepot::IsStockSet(claimed.PlayerAvatarType)) {
        if (!claimed.PlayerAvatarType.empty())
            Log::w("session " + std::to_string(id) + ": avatar " + claimed.PlayerAvatarType + "/" +
                       claimed.PlayerAvatarFileName + " is not this account's to choose",
                   5);
        claimed.PlayerAvatarType.clear();
        claimed.PlayerAvatarFileName.clear();
    }
    AccountService::Outcome checked = checkProfile(claimed, false);
    AccountService::Result result;
    if (checked == AccountService::Outcome::Ok) {
        result = accounts.Save(accountId, claimed);
        checked = result.outcome;
    }
    if (checked != AccountService::Outcome::Ok) {
        outbox.Send(id, ServerMessages::LoginRefused(reasonOf(checked)));
        return;
    }
    if (!claimed.Password.empty()) password = claimed.Password;
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s || s->accountId != accountId) return;
    s->profile = result.profile;
    s->stats = result.stats;
    s->password = password;
    sendProfileReply(*s, ServerMessages::ProfileConfirmed(result.profile, password, result.stats));
}

void GameServerApp::bind(SessionId id, const AccountService::Result& result, const std::string& password) {
    const int accountId = result.profile.Id;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        if (s->accountId > 0 && s->accountId != accountId) {
            // Logging in as someone else ends the old account's part here.
            leaveRoom(*s, false);
            sessionOfAccount.erase(s->accountId);
        }
        const auto older = sessionOfAccount.find(accountId);
        if (older != sessionOfAccount.end() && older->second != id) {
            if (ClientSession* old = find(older->second)) {
                Log::w("session " + std::to_string(old->info.id) + ": account " + std::to_string(accountId) +
                           " logged in again elsewhere",
                       4);
                leaveRoom(*old, true);
                old->accountId = 0;
                outbox.Send(old->info.id, ServerMessages::Disconnect());
                outbox.Close(old->info.id, "account logged in elsewhere");
            }
        }
        sessionOfAccount[accountId] = id;
        s->accountId = accountId;
        s->profile = result.profile;
        s->stats = result.stats;
        s->password = password;
        Log::w("session " + std::to_string(id) + ": account " + std::to_string(accountId) + " logged in", 3);
        outbox.Send(id, ServerMessages::ProfileConfirmed(result.profile, password, result.stats));
    }
    outbox.LoggedIn(id);
}

void GameServerApp::deleteAccount(SessionId id) {
    int accountId = 0;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        accountId = s->accountId;
        leaveRoom(*s, false);
        sessionOfAccount.erase(accountId);
        heldRoomOf.erase(accountId);
        s->accountId = 0;
        s->profile = PlayerData{};
        s->password.clear();
    }
    pictures.DeletePhoto(accountId);
    if (!accounts.Delete(accountId))
        Log::w("session " + std::to_string(id) + ": account not deleted", 6);
    else
        Log::w("session " + std::to_string(id) + ": account " + std::to_string(accountId) + " deleted", 3);
}

} // namespace kerno
