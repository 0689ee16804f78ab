// Friends, private chat and leaderboards of a logged-in connection. The account is the session's; the
// ids a message carries are only the other person's, checked by the store.
#include "base/Log.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/ServerMessages.h"
#include "protocol/Consts.h"

namespace kerno {

// True means nothing is left to do, which includes a session that is gone; false lets
// dispatchProfile() try its own codes. The account id is read once and the lock released, so the
// stores are asked without holding up other sessions.
bool GameServerApp::dispatchCommunity(SessionId id, const MessageStruct& m) {
    const std::string& code = m.CodeMsg;
    int accountId = 0;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return true;
        accountId = s->accountId;
    }
    if (code == Consts::EV_FREIND_SEARCH) {
        replyTo(id, code, friends.List(accountId, m.i2, m.s1, m.s2, m.i3));
    } else if (code == Consts::EV_FREIND_SAVE) {
        friends.Save(accountId, m.s1);
    } else if (code == Consts::EV_LEADERBOARD_REQUEST) {
        if (auto list = rankings.Reply(accountId, m.i2, m.s4))
            replyTo(id, Consts::EV_LEADERBOARD_RESPONSE, std::move(*list));
    } else if (code == Consts::EV_CHAT_GET_NB) {
        // The text stays empty because replyTo() reads the unread count itself.
        replyTo(id, code, "");
    } else if (code == Consts::EV_CHAT_GET_LIST) {
        replyTo(id, code, chat.List(accountId));
    } else if (code == Consts::EV_CHAT_GET_PLYER) {
        replyTo(id, code, chat.Conversation(accountId, m.i2));
    } else if (code == Consts::EV_CHAT_SEND_TXT) {
        sendChat(accountId, m);
    } else if (code == Consts::EV_CHAT_MARK_READED) {
        // The count is sent again only if a message really changed state.
        if (chat.MarkRead(accountId, m.PlayerTarget, m.s1) > 0) sendUnreadCount(accountId);
    } else if (code == Consts::EV_CHAT_DEL) {
        if (chat.Delete(accountId, m.PlayerTarget, m.s1) > 0) sendUnreadCount(accountId);
    } else if (code == Consts::EV_CHAT_BLOCK) {
        // Any value but 0 blocks, and 0 lifts the block. Nobody can block himself or an id of 0 or
        // less.
        const bool blocked = m.i2 != 0;
        if (m.PlayerTarget > 0 && m.PlayerTarget != accountId &&
            accounts.Storage().SetBlocked(accountId, m.PlayerTarget, blocked))
            Log::w("Chat: account " + std::to_string(accountId) + (blocked ? " blocked " : " unblocked ") +
                       std::to_string(m.PlayerTarget),
                   3);
    } else {
        return false;
    }
    return true;
}

void GameServerApp::sendChat(int accountId, const MessageStruct& m) {
    {
        std::lock_guard guard(lock);
        // The limiter belongs to the account, not the session, so a new connection does not bring
        // a new allowance.
        auto limit = chatsByAccount.try_emplace(accountId, settings.chatRate, settings.chatBurst).first;
        if (!limit->second.Allow(RateLimiter::Clock::now())) {
            Log::w("Chat: account " + std::to_string(accountId) + " writes too fast; message dropped", 5);
            return;
        }
    }
    // The receiver is sent only his new unread count; the text is read from the store when he asks
    // for the conversation.
    if (chat.Send(accountId, m.PlayerTarget, m.s1, settings.chatMaxBytes) == Chat::Sent::Stored)
        sendUnreadCount(m.PlayerTarget);
}

void GameServerApp::sendUnreadCount(int accountId) {
    SessionId id = 0;
    {
        std::lock_guard guard(lock);
        const auto bound = sessionOfAccount.find(accountId);
        if (bound != sessionOfAccount.end()) id = bound->second;
    }
    // Id 0 stands for no session on this instance.
    if (id != 0) return replyTo(id, Consts::EV_CHAT_GET_NB, "");
    // Online on another instance: the count goes to him there.
    if (cluster && cluster->HolderOf(accountId))
        cluster->SendTo(accountId, ServerMessages::UnreadCount(accounts.Storage().UnreadCount(accountId)));
}

// The lock is free while the store is read, so the session is looked up twice.
void GameServerApp::replyTo(SessionId id, const std::string& code, std::string s1) {
    int accountId = 0;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        accountId = s->accountId;
    }
    const std::string text = code == Consts::EV_CHAT_GET_NB
                                 ? ServerMessages::UnreadCount(accounts.Storage().UnreadCount(accountId))
                                 : ServerMessages::ListReply(code, std::move(s1));
    std::lock_guard guard(lock);
    // If another account has logged in on this connection meanwhile, the reply is dropped rather
    // than shown to the wrong person.
    if (ClientSession* s = find(id); s && s->accountId == accountId) sendProfileReply(*s, text);
}

} // namespace kerno
