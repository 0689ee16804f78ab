#pragma once

#include "../base/TempDataDir.h"
#include "gameserver/Accounts.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/Store.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerRoomData.h"
#include "protocol/Scrambling.h"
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
    // No strands here: the work runs at once, on the caller's thread.
    bool Post(SessionId, std::function<void()> work) override {
        work();
        return true;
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

// The application with a fake transport and its own SQLite store in a data folder of its own; rooms run
// on the test's thread, their clock sped up.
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
        settings.accountThreads = 0; // account calls answer before Send returns
        if (adjust) adjust(settings);
        dataDir = settings.dataDir;
        store = Store::Open("", data.path);
        accounts =
            std::make_unique<Accounts>(*store, Accounts::Settings{PasswordHasher::Cost::Cheapest(), 209, {}});
        app = std::make_unique<GameServerApp>(io, outbox, *accounts, settings);
    }
    ~ServerHarness() {
        app.reset();
        io.stop();
    }
    ServerHarness(const ServerHarness&) = delete;
    ServerHarness& operator=(const ServerHarness&) = delete;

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
                 m.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(profile));
             }));
    }
    void LogIn(SessionId id, const std::string& nickname, const std::string& password, int version = 209) {
        Send(id, Message("F", Consts::EV_PROFILE_PLAYER_ASK_LOGIN, [&](MessageStruct& m) {
                 m.i2 = version;
                 m.s1 = nickname;
                 m.s2 = Scrambling::XorEncrypt(password);
             }));
    }
    // A new session signed up as a new account; its id.
    int NewPerson(SessionId& session, const std::string& nickname) {
        session = Open();
        SignUp(session, Profile(nickname, "secret-" + nickname));
        const auto confirmed = Last(session, Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
        if (!confirmed) return 0;
        return Json::JsonToPlayerData(Scrambling::XorDecrypt(confirmed->x)).Id;
    }
    std::optional<MessageStruct> Last(SessionId id, const std::string& code) {
        std::optional<MessageStruct> found;
        for (const MessageStruct& m : outbox.Messages(id))
            if (m.CodeMsg == code) found = m;
        return found;
    }
    // The room record of the last "LRJ" the session was sent.
    std::optional<PlayerRoomData> RoomJoined(SessionId id) {
        const auto joined = Last(id, Consts::EV_LOBY_ROOM_JOINED);
        PlayerRoomData room;
        if (!joined || !room.DeSerialize(joined->x)) return std::nullopt;
        return room;
    }
    // Runs the rooms until pred holds or the time is up; pred is checked between slices.
    bool RunUntil(const std::function<bool()>& pred,
                  std::chrono::milliseconds limit = std::chrono::seconds(60)) {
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
    // Every game the store kept, in order.
    std::vector<GameRecord> Games() {
        std::vector<GameRecord> games;
        for (std::int64_t id = 1; auto game = store->LoadGame(id); ++id) games.push_back(*game);
        return games;
    }
    std::optional<GameStats> StatsOf(int id, int gameType) {
        for (const GameStats& s : accounts->Stats(id))
            if (s.GameCode == gameType) return s;
        return std::nullopt;
    }

    TempDataDir data;
    std::filesystem::path dataDir;
    boost::asio::io_context io;
    FakeOutbox outbox;
    std::unique_ptr<Store> store;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<GameServerApp> app;

private:
    SessionId nextSession = 1;
};

} // namespace kerno
