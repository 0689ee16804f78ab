#pragma once

#include "../base/TempDataDir.h"
#include "gameserver/AccountService.h"
#include "gameserver/GameLog.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/ServerMessages.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "protocol/MessageStruct.h"
#include "protocol/TextFields.h"

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kerno {

// Every frame the application hands to each session, and what it closed or marked as logged in.
class FakeOutbox : public Outbox {
public:
    bool Send(SessionId session, std::string data) override {
        std::lock_guard guard(lock);
        if (closed.count(session)) return false;
        frames[session].push_back(std::move(data));
        return true;
    }
    void Close(SessionId session, std::string_view) override {
        std::lock_guard guard(lock);
        closed.insert(session);
    }
    void LoggedIn(SessionId session) override {
        std::lock_guard guard(lock);
        loggedIn.insert(session);
    }
    // The messages of every frame to a session (split at "#"), from the index-th frame on.
    std::vector<MessageStruct> Messages(SessionId session, std::size_t from = 0) {
        std::lock_guard guard(lock);
        std::vector<MessageStruct> out;
        const auto& list = frames[session];
        for (std::size_t k = from; k < list.size(); ++k) {
            if (list[k].starts_with("I;")) continue;
            for (const std::string& piece : TextFields::Split(list[k], '#')) {
                MessageStruct m;
                if (!piece.empty() && m.DeSerialize(piece)) out.push_back(m);
            }
        }
        return out;
    }
    std::vector<std::string> Frames(SessionId session) {
        std::lock_guard guard(lock);
        return frames[session];
    }
    std::size_t FrameCount(SessionId session) {
        std::lock_guard guard(lock);
        return frames[session].size();
    }
    bool IsClosed(SessionId session) {
        std::lock_guard guard(lock);
        return closed.count(session) > 0;
    }
    bool IsLoggedIn(SessionId session) {
        std::lock_guard guard(lock);
        return loggedIn.count(session) > 0;
    }

private:
    std::mutex lock;
    std::map<SessionId, std::vector<std::string>> frames;
    std::set<SessionId> closed;
    std::set<SessionId> loggedIn;
};

// Accounts kept in memory, with the checks of a real store: unique nicknames regardless of case.
class FakeAccounts : public AccountService {
public:
    Result LogIn(std::string_view nickname, std::string_view password) override {
        std::lock_guard guard(lock);
        for (auto& [id, a] : accounts)
            if (lower(a.profile.NickName) == lower(nickname))
                return a.password == password ? Result{Outcome::Ok, a.profile, a.stats}
                                              : Result{Outcome::WrongPassword, {}, {}};
        return {Outcome::UnknownAccount, {}, {}};
    }
    Result SignUp(const PlayerData& claimed) override {
        std::lock_guard guard(lock);
        for (auto& [id, a] : accounts)
            if (lower(a.profile.NickName) == lower(claimed.NickName)) return {Outcome::NicknameTaken, {}, {}};
        Account a;
        a.profile = claimed;
        a.profile.Id = nextId++;
        a.profile.Password.clear();
        a.profile.isServerSingUpDone = true;
        a.password = claimed.Password;
        accounts[a.profile.Id] = a;
        return {Outcome::Ok, a.profile, {}};
    }
    Result Save(int id, const PlayerData& claimed) override {
        std::lock_guard guard(lock);
        auto found = accounts.find(id);
        if (found == accounts.end()) return {Outcome::UnknownAccount, {}, {}};
        PlayerData p = claimed;
        p.Id = id;
        p.PlayerMoney = found->second.profile.PlayerMoney;
        p.DateFirstConnexion = found->second.profile.DateFirstConnexion;
        p.isServerSingUpDone = true;
        if (!claimed.Password.empty()) found->second.password = claimed.Password;
        p.Password.clear();
        found->second.profile = p;
        return {Outcome::Ok, p, found->second.stats};
    }
    bool Delete(int id) override {
        std::lock_guard guard(lock);
        return accounts.erase(id) > 0;
    }
    bool SetAvatar(int id, std::string_view type, std::string_view name) override {
        std::lock_guard guard(lock);
        auto found = accounts.find(id);
        if (found == accounts.end()) return false;
        found->second.profile.PlayerAvatarType = std::string(type);
        found->second.profile.PlayerAvatarFileName = std::string(name);
        return true;
    }
    std::optional<PlayerData> Profile(int id) {
        std::lock_guard guard(lock);
        auto found = accounts.find(id);
        if (found == accounts.end()) return std::nullopt;
        return found->second.profile;
    }

private:
    struct Account {
        PlayerData profile;
        std::string password;
        std::vector<GameStats> stats;
    };
    static std::string lower(std::string_view text) {
        std::string out(text);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    }
    std::mutex lock;
    int nextId = 1001;
    std::map<int, Account> accounts;
};

// The games the rooms reported, with the statistics they added per account and game type.
class FakeGameLog : public GameLog {
public:
    struct Game {
        int roomId = 0;
        int gameType = 0;
        std::array<Seat, 4> seats{};
        std::vector<Hand> hands;
        bool finished = false;
        int winnerId = 0;
    };
    std::int64_t GameStarted(int roomId, int gameType, const std::array<Seat, 4>& seats,
                             const std::vector<GameStats>& deltas) override {
        std::lock_guard guard(lock);
        games.push_back(Game{roomId, gameType, seats, {}, false, 0});
        add(deltas);
        return static_cast<std::int64_t>(games.size()) - 1;
    }
    bool HandEnded(std::int64_t gameId, const Hand& hand) override {
        std::lock_guard guard(lock);
        games.at(static_cast<std::size_t>(gameId)).hands.push_back(hand);
        return true;
    }
    bool GameFinished(std::int64_t gameId, const std::array<Seat, 4>& seats, int winnerId,
                      const std::vector<GameStats>& deltas) override {
        std::lock_guard guard(lock);
        Game& g = games.at(static_cast<std::size_t>(gameId));
        g.seats = seats;
        g.winnerId = winnerId;
        g.finished = true;
        add(deltas);
        return true;
    }
    std::vector<Game> Games() {
        std::lock_guard guard(lock);
        return games;
    }
    GameStats StatsOf(int id, int gameType) {
        std::lock_guard guard(lock);
        return stats[{id, gameType}];
    }

private:
    void add(const std::vector<GameStats>& deltas) {
        for (const GameStats& d : deltas) {
            GameStats& s = stats[{d.Id, d.GameCode}];
            s.Id = d.Id;
            s.GameCode = d.GameCode;
            s.PlayerScore += d.PlayerScore;
            s.gamesCount += d.gamesCount;
            s.gamesWon += d.gamesWon;
            s.gamesLost += d.gamesLost;
        }
    }
    std::mutex lock;
    std::vector<Game> games;
    std::map<std::pair<int, int>, GameStats> stats;
};

// The application with fake transport, in-memory accounts and a data folder of its own; rooms run on
// the test's thread, their clock sped up.
class ServerHarness {
public:
    explicit ServerHarness(double roomTimeScale = 400, const std::function<void(AppSettings&)>& adjust = {}) {
        AppSettings settings;
        const char* source = std::getenv("KERNO_SOURCE_DIR");
        settings.assetsDir = std::filesystem::path(source ? source : ".") / "assets";
        settings.dataDir = data.path;
        settings.roomTimeScale = roomTimeScale;
        // The rooms' clock runs fast, and so do the scripted tables: the message rate follows.
        settings.messageRate *= roomTimeScale;
        settings.messageBurst *= roomTimeScale;
        if (adjust) adjust(settings);
        dataDir = settings.dataDir;
        app = std::make_unique<GameServerApp>(io, outbox, accounts, games, settings);
    }

    SessionId Open(Channel channel = Channel::Text, const std::string& address = "127.0.0.1") {
        const SessionId id = nextSession++;
        app->OnOpen(SessionInfo{id, channel, address});
        return id;
    }
    void Close(SessionId id) { app->OnClose(id); }
    void Send(SessionId id, const MessageStruct& m) { app->OnFrame(id, m.Serialize()); }

    static MessageStruct Message(const std::string& dest, const std::string& code,
                                 const std::function<void(MessageStruct&)>& fill = {}) {
        MessageStruct m;
        m.Dest = dest;
        m.CodeMsg = code;
        if (fill) fill(m);
        return m;
    }
    static PlayerData Profile(const std::string& nickname, const std::string& password) {
        PlayerData p;
        p.NickName = nickname;
        p.Password = password;
        p.PlayerSex = "M";
        p.PlayerCountryCode = "FR";
        return p;
    }
    void SignUp(SessionId id, const PlayerData& profile) {
        Send(id, Message("F", Consts::EV_PROFILE_PLAYER_ASK_CREATE, [&](MessageStruct& m) {
                 m.i2 = 209;
                 m.s2 = profile.NickName;
                 m.x = ServerMessages::Scramble(Json::PlayerDataToJson(profile));
             }));
    }
    void LogIn(SessionId id, const std::string& nickname, const std::string& password, int version = 209) {
        Send(id, Message("F", Consts::EV_PROFILE_PLAYER_ASK_LOGIN, [&](MessageStruct& m) {
                 m.i2 = version;
                 m.s1 = nickname;
                 m.s2 = ServerMessages::Scramble(password);
             }));
    }
    // A new session signed up as a new account; its id.
    int NewPerson(SessionId& session, const std::string& nickname) {
        session = Open();
        SignUp(session, Profile(nickname, "secret-" + nickname));
        const auto confirmed = Last(session, Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
        if (!confirmed) return 0;
        return Json::JsonToPlayerData(ServerMessages::Unscramble(confirmed->x)).Id;
    }
    std::optional<MessageStruct> Last(SessionId id, const std::string& code) {
        std::optional<MessageStruct> found;
        for (const MessageStruct& m : outbox.Messages(id))
            if (m.CodeMsg == code) found = m;
        return found;
    }
    // Runs the rooms until pred holds or the time is up; pred is checked between slices.
    bool RunUntil(const std::function<bool()>& pred,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            io.restart();
            io.run_for(std::chrono::milliseconds(2));
        }
        return pred();
    }
    void Run(std::chrono::milliseconds time) {
        RunUntil([] { return false; }, time);
    }

    TempDataDir data;
    std::filesystem::path dataDir;
    boost::asio::io_context io;
    FakeOutbox outbox;
    FakeAccounts accounts;
    FakeGameLog games;
    std::unique_ptr<GameServerApp> app;

private:
    SessionId nextSession = 1;
};

} // namespace kerno
