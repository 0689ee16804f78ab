/*
 * Carries a connection from opening to close. A frame passes the session's rate limit, waits in
 * line if an account call is running, and is then taken as a picture upload or parsed and sent on
 * by message code and destination. One mutex guards the session table and the account-to-session
 * map; it is not recursive, so it is released before a method that takes it again is called. A
 * session can vanish or change account while the lock is free, so code that needs it afterwards
 * looks it up again by id.
 */
#include "gameserver/GameServerApp.h"

#include "base/Log.h"
#include "gameserver/ServerMessages.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "protocol/Scrambling.h"

namespace kerno {

namespace {

constexpr std::string_view kWebSocketGreeting = "Hello from Client!";

std::string sessionName(SessionId id) {
    return "session " + std::to_string(id);
}

} // namespace

// `settings` is moved into the member first, so the members after it must read `this->settings`;
// the parameter is empty by then. Members are built in the order the header declares them, not the
// order written here.
GameServerApp::GameServerApp(boost::asio::io_context& io, Outbox& outbox, Accounts& accounts,
                             AppSettings settings, ServerMetrics* metrics)
    : io(io), outbox(outbox), accounts(accounts), settings(std::move(settings)),
      lobby(io, this->settings, outbox, accounts, metrics), pictures(this->settings),
      friends(accounts.Storage()), chat(accounts.Storage()), rankings(accounts.Storage()), metrics(metrics),
      workers(this->settings.accountThreads, this->settings.accountQueue) {}

// The caller must hold the lock and drop the pointer before releasing it: OnClose may erase the
// session at once after that.
GameServerApp::ClientSession* GameServerApp::find(SessionId id) {
    const auto found = sessions.find(id);
    return found == sessions.end() ? nullptr : &found->second;
}

void GameServerApp::OnOpen(const SessionInfo& info) {
    std::lock_guard guard(lock);
    // The values follow the field order of ClientSession, so a field added in the header needs its
    // value at the same place here. Account id 0 means not logged in, and game type -1 that no
    // lobby was chosen yet.
    sessions.emplace(info.id, ClientSession{info,
                                            0,
                                            {},
                                            {},
                                            {},
                                            -1,
                                            nullptr,
                                            RateLimiter(settings.messageRate, settings.messageBurst),
                                            0,
                                            false,
                                            {},
                                            {}});
}

// Frames are counted against the rate when they arrive. One that has to wait is not counted again
// when accountCallDone() passes it on.
void GameServerApp::OnFrame(SessionId id, std::string data) {
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        // A frame over the rate is lost, not delayed. The count runs for the whole session, so the
        // log lines read 1, 101, 201 dropped.
        if (!s->messages.Allow(RateLimiter::Clock::now())) {
            // One line for the first dropped message of a flood, then one per hundred.
            if (s->dropped++ % 100 == 0)
                Log::w(sessionName(id) + ": over the message rate, " + std::to_string(s->dropped) +
                           " dropped",
                       5);
            return;
        }
        if (s->info.channel == Channel::Picture) {
            Log::w(sessionName(id) + ": refused a frame on the picture channel, which carries no log-in", 5);
            return;
        }
        // What follows a log-in must wait for its outcome, or it would be ignored as sent before
        // log-in.
        if (s->accountCallRunning) {
            if (s->held.size() >= settings.framesHeldPerSession) {
                Log::w(sessionName(id) + ": frame dropped, too many waiting for the account call", 5);
                return;
            }
            s->held.push_back(std::move(data));
            return;
        }
    }
    // Called without the lock, because the methods behind handle() take it themselves.
    handle(id, std::move(data));
}

void GameServerApp::handle(SessionId id, std::string data) {
    // An upload is no serialized message, so it has to be picked out before parsing.
    if (data.starts_with("I;")) {
        upload(id, data);
        return;
    }
    if (data == kWebSocketGreeting) return;
    MessageStruct m;
    if (!m.DeSerialize(data)) {
        Log::w(sessionName(id) + ": unreadable message dropped", 5);
        return;
    }
    dispatch(id, m);
}

void GameServerApp::OnClose(SessionId id) {
    int released = 0;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        // A session whose account moved to a newer connection has account id 0 by now and skips
        // this block, so its close leaves the new binding alone.
        if (s->accountId > 0) {
            // Leaves as dropped, so the seat is remembered for his return. It must come before the
            // erase below, which destroys the session.
            leaveRoom(*s, true);
            const auto bound = sessionOfAccount.find(s->accountId);
            if (bound != sessionOfAccount.end() && bound->second == id) {
                sessionOfAccount.erase(bound);
                released = s->accountId;
            }
        }
        sessions.erase(id);
    }
    if (cluster && released > 0) cluster->Release(released);
}

// Sessions stay in the table here; erasing them inside the loop would break it, and OnClose()
// removes each one.
void GameServerApp::OnStopping() {
    std::lock_guard guard(lock);
    for (auto& [id, s] : sessions) {
        outbox.Send(id, ServerMessages::Disconnect());
        outbox.Close(id, "server stopping");
    }
}

// Log-in and sign-up are matched by code before the destination is looked at, and also while
// logged in: bind() then handles the change of account.
void GameServerApp::dispatch(SessionId id, const MessageStruct& m) {
    const std::string& code = m.CodeMsg;
    bool loggedIn = false;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        loggedIn = s->accountId > 0;
        if (code == Consts::EV_CHAT_GET_NB && !loggedIn) {
            // Nothing is unread for nobody.
            sendProfileReply(*s, ServerMessages::UnreadCount(0));
            return;
        }
    }
    if (code == Consts::EV_PROFILE_PLAYER_ASK_LOGIN) return logIn(id, m);
    if (code == Consts::EV_PROFILE_PLAYER_ASK_CREATE) return signUp(id, m);
    if (!loggedIn) {
        Log::w(sessionName(id) + ": \"" + code + "\" before log-in ignored", 4);
        return;
    }
    if (m.Dest == "F") return dispatchProfile(id, m);
    if (m.Dest == "L") return dispatchLobby(id, m);
    if (m.Dest == "S" || m.Dest == "R") return toRoom(id, m);
    Log::w(sessionName(id) + ": destination \"" + m.Dest + "\" of \"" + code + "\" unknown", 5);
}

void GameServerApp::dispatchProfile(SessionId id, const MessageStruct& m) {
    const std::string& code = m.CodeMsg;
    if (code == Consts::EV_PROFILE_PLAYER_ASK_SAVE) return save(id, m);
    if (code == Consts::EV_PROFILE_DELETE_ACCOUNT_PLAYER) return deleteAccount(id);
    if (code == Consts::EV_PROFILE_SCENE_NAME) return sceneChanged(id, m.s1);
    // Community codes are tried before the lock is taken, since their handlers lock for
    // themselves.
    if (dispatchCommunity(id, m)) return;
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s) return;
    if (code == Consts::EV_PROFILE_SAVE_STAT) {
        // The server counts statistics from the games it runs; a client's totals are no evidence.
        Log::w(sessionName(id) + ": statistics claimed by the client ignored", 2);
    } else if (code == Consts::EV_PROFILE_ASK_FOR_AVATARS) {
        std::string set = m.s1;
        if (!PictureDepot::IsStockSet(set)) {
            Log::w(sessionName(id) + ": no avatar set \"" + set + "\"", 5);
            return;
        }
        sendProfileReply(*s, ServerMessages::AvatarList(set, pictures.StockAvatars(set)));
    } else if (code == Consts::EV_PROFILE_ASK_FOR_PICTURE) {
        // A picture frame never enters the client's message queue: it may go to a table too.
        if (auto frame = pictures.PictureFrame(m.s1, m.s2)) outbox.Send(id, std::move(*frame));
    } else {
        Log::w(sessionName(id) + ": \"" + code + "\" not handled", 4);
    }
}

// Called with the lock held. The reply is discarded, not queued, and only when both conditions
// hold: at a table but in scene "Help", he still gets it.
void GameServerApp::sendProfileReply(const ClientSession& s, std::string text) {
    if (s.AtTable() && s.scene == "Game") {
        Log::w(sessionName(s.info.id) + ": profile reply held back from a person at a table", 2);
        return;
    }
    outbox.Send(s.info.id, std::move(text));
}

// Works in steps with the lock free in between: store the picture, copy the profile, save it, then
// update the session. The save runs on the calling thread, not on an account worker.
void GameServerApp::upload(SessionId id, std::string_view frame) {
    int accountId = 0;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        accountId = s->accountId;
    }
    if (accountId <= 0) {
        Log::w(sessionName(id) + ": picture upload before log-in refused", 5);
        return;
    }
    const auto name = pictures.Upload(accountId, frame);
    if (!name) return;
    accounts.AddPicture(accountId, "Pictures", *name);
    // The photo becomes his avatar: the client sends no save after it.
    PlayerData profile;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        // Gone or logged in as someone else meanwhile: the picture stays recorded for the first
        // account, but the avatar is not changed.
        if (!s || s->accountId != accountId) return;
        profile = s->profile;
    }
    // An empty password means the save brings no new one.
    profile.Password.clear();
    profile.PlayerAvatarType = "Pictures";
    profile.PlayerAvatarFileName = *name;
    const AccountReply saved =
        accounts.SaveProfile(accountId, Scrambling::XorEncrypt(Json::PlayerDataToJson(profile)));
    if (saved.kind != AccountReply::Kind::Accepted) return;
    std::lock_guard guard(lock);
    // Only the two avatar fields are copied back, so other changes made to the session's profile
    // during the save survive.
    if (ClientSession* s = find(id); s && s->accountId == accountId) {
        s->profile.PlayerAvatarType = saved.profile.PlayerAvatarType;
        s->profile.PlayerAvatarFileName = saved.profile.PlayerAvatarFileName;
    }
}

} // namespace kerno
