/*
 * Runs log-ins, sign-ups and profile saves on worker threads and binds sessions to accounts.
 * offload() marks the session as waiting and queues the call; the reply is posted back to
 * accountCallDone(), which answers first and then handles the frames held meanwhile. Every
 * accepted reply ends in bind(), which keeps an account on one session of this instance. Deleting
 * an account skips the workers and runs on the calling thread.
 */
#include "base/Log.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/ServerMessages.h"
#include "gameserver/ServerMetrics.h"

namespace kerno {

// Fills in `address` whenever the session exists, even if the attempt is then refused. Log-ins and
// sign-ups draw on the same allowance.
bool GameServerApp::loginAllowed(SessionId id, std::string& address) {
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s) return false;
    address = s->info.address;
    // Emptying the table bounds its memory; each address then starts with a new limiter.
    if (loginsByAddress.size() > 100000) loginsByAddress.clear();
    // An address already known keeps its limiter and what it has used up. The setting is per
    // minute and the limiter gets a sixtieth of it: 120 becomes 2.
    auto& perAddress =
        loginsByAddress.try_emplace(address, settings.loginsPerMinute / 60, settings.loginBurst)
            .first->second;
    if (perAddress.Allow(RateLimiter::Clock::now())) return true;
    Log::w("session " + std::to_string(id) + ": too many log-ins from " + address, 5);
    return false;
}

void GameServerApp::logIn(SessionId id, const MessageStruct& m) {
    Accounts::LoginRequest request{m.s1, m.s2, m.i2, {}};
    if (!loginAllowed(id, request.address)) {
        if (metrics) metrics->FailedLogin();
        refuseTooMany(id);
        return;
    }
    // The request is moved into the call, because the message may be gone when a worker gets to
    // it.
    offload(id, [this, request = std::move(request)] {
        AccountReply reply = accounts.LogIn(request);
        if (reply.kind == AccountReply::Kind::Refused && metrics) metrics->FailedLogin();
        return reply;
    });
}

void GameServerApp::signUp(SessionId id, const MessageStruct& m) {
    std::string address;
    if (!loginAllowed(id, address)) {
        refuseTooMany(id);
        return;
    }
    offload(id, [this, profile = m.x, version = m.i2, address = std::move(address)] {
        return accounts.SignUp(profile, version, address);
    });
}

void GameServerApp::save(SessionId id, const MessageStruct& m) {
    int accountId = 0;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        accountId = s->accountId;
    }
    offload(id, [this, id, accountId, profile = m.x] {
        AccountReply reply = accounts.SaveProfile(accountId, profile);
        // A save without a new password keeps the one this connection logged in with.
        if (reply.kind == AccountReply::Kind::Accepted && reply.profile.Password.empty()) {
            std::lock_guard guard(lock);
            // bind() copies the reply's password into the session, so an empty one would wipe the
            // password kept there.
            if (ClientSession* s = find(id)) reply.profile.Password = s->password;
        }
        return reply;
    });
}

void GameServerApp::offload(SessionId id, std::function<AccountReply()> call) {
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        // Set before the call is queued: a worker may finish it before Submit() even returns.
        s->accountCallRunning = true;
    }
    const bool queued = workers.Submit([this, id, call = std::move(call)] {
        AccountReply reply = call();
        outbox.Post(id, [this, id, reply = std::move(reply)] { accountCallDone(id, reply); });
    });
    if (queued) return;
    Log::w("session " + std::to_string(id) + ": account call refused, every account worker is busy", 4);
    AccountReply busy;
    busy.reason = AccountReply::Refusal::ServerBusy;
    // The refusal takes the normal way back, which clears the running flag. Without that the
    // session would hold its frames for good.
    accountCallDone(id, busy);
}

void GameServerApp::accountCallDone(SessionId id, const AccountReply& reply) {
    answer(id, reply);
    // The frames that waited, in order, until one starts another account call.
    for (;;) {
        std::string next;
        {
            std::lock_guard guard(lock);
            ClientSession* s = find(id);
            if (!s) return;
            // Cleared before the next frame is handled, so that an account call started by that
            // frame can set it again.
            s->accountCallRunning = false;
            if (s->held.empty()) return;
            next = std::move(s->held.front());
            s->held.pop_front();
        }
        handle(id, std::move(next));
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        // A call refused at once has already run this method inside handle() and cleared the flag;
        // the loop then just finds the list empty.
        if (!s || s->accountCallRunning) return;
    }
}

void GameServerApp::refuseTooMany(SessionId id) {
    AccountReply refusal;
    refusal.reason = AccountReply::Refusal::TooManyAttempts;
    outbox.Send(id, refusal.ToMessage().Serialize());
}

// A refusal changes nothing in the session: a failed second log-in leaves the first account bound.
void GameServerApp::answer(SessionId id, const AccountReply& reply) {
    if (reply.kind == AccountReply::Kind::Accepted)
        bind(id, reply);
    else
        outbox.Send(id, reply.ToMessage().Serialize());
}

// Saves come through here too. The session then finds itself as the account's holder and only its
// profile and password are refreshed.
void GameServerApp::bind(SessionId id, const AccountReply& reply) {
    const int accountId = reply.profile.Id;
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
                // If session 3 holds account 7 and session 5 logs in to it, 3 leaves as dropped,
                // so 5 can take the seat back. The account id is cleared only afterwards, since
                // leaveRoom() needs it.
                leaveRoom(*old, true);
                old->accountId = 0;
                outbox.Send(old->info.id, ServerMessages::Disconnect());
                outbox.Close(old->info.id, "account logged in elsewhere");
            }
        }
        sessionOfAccount[accountId] = id;
        s->accountId = accountId;
        s->profile = reply.profile;
        s->password = reply.profile.Password;
        // The password lives only in its own field, so the profile handed to rooms carries none.
        s->profile.Password.clear();
        sendProfileReply(*s, reply.ToMessage().Serialize());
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
        // The session gives up its seat and identity before the account is deleted, so later
        // messages on it count as sent before log-in. The connection itself stays open.
        leaveRoom(*s, false);
        sessionOfAccount.erase(accountId);
        s->accountId = 0;
        s->profile = PlayerData{};
        s->password.clear();
    }
    for (const std::string& picture : accounts.DeleteAccount(accountId)) pictures.Delete(picture);
    Log::w("session " + std::to_string(id) + ": account " + std::to_string(accountId) + " deleted", 3);
}

} // namespace kerno
