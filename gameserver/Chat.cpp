/*
 * Turns stored private messages into the client's text and the client's requests into store calls.
 * Fields are joined by "*" and messages by "/", so the text in a field must be free of both. List
 * and Conversation build their answers with Record, while MarkRead and Delete read message numbers
 * with Ids. The object keeps nothing but the store reference.
 */
#include "gameserver/Chat.h"

#include "base/Log.h"
#include "gameserver/PersonText.h"
#include "protocol/PlayerData.h"
#include "protocol/TextFields.h"

#include <charconv>

namespace kerno {

std::string Chat::Record(const ChatRecord& r, std::string_view nickname, std::string_view avatarType,
                         std::string_view avatarFile) {
    // The client finds the fields by position, so their order and the three constant ones must
    // stay.
    const std::vector<std::string> fields = {std::to_string(r.id),
                                             r.sentAt,
                                             std::to_string(r.senderId),
                                             std::to_string(r.targetId),
                                             "0",
                                             "T",
                                             PersonText::Shown(r.text, 1024),
                                             "0",
                                             r.unread ? "True" : "False",
                                             PersonText::Shown(nickname),
                                             PersonText::Clean(avatarType),
                                             PersonText::Clean(avatarFile),
                                             std::to_string(r.count),
                                             std::to_string(r.unreadCount)};
    std::string text;
    for (std::size_t k = 0; k < fields.size(); ++k) text += (k ? "*" : "") + fields[k];
    return text;
}

// Parts that are not wholly a positive number are skipped, not refused: "12*x*0*7a*9" gives 12 and
// 9. A number too large for 64 bits is skipped as well, and reading stops at MaxIds.
std::vector<std::int64_t> Chat::Ids(std::string_view text) {
    std::vector<std::int64_t> ids;
    for (const std::string& part : TextFields::Split(text, '*')) {
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), id);
        if (error == std::errc() && end == part.data() + part.size() && id > 0) ids.push_back(id);
        if (ids.size() >= MaxIds) break;
    }
    return ids;
}

std::string Chat::List(int accountId) {
    std::string text;
    for (const ChatRecord& r : store.Conversations(accountId, ListSize)) {
        if (!text.empty()) text += '/';
        text += Record(r, r.otherNickname, r.otherAvatarType, r.otherAvatarFile);
    }
    return text;
}

std::string Chat::Conversation(int accountId, int otherId) {
    const auto me = store.FindAccount(accountId);
    const auto other = store.FindAccount(otherId);
    // Both accounts must exist, since either may be the writer of a message below.
    if (!me || !other) return "";
    std::string text;
    for (const ChatRecord& r : store.Conversation(accountId, otherId, ConversationSize)) {
        // Name and picture come from the two profiles, chosen by the sender of each message.
        const PlayerData& writer = r.senderId == accountId ? me->profile : other->profile;
        if (!text.empty()) text += '/';
        text += Record(r, writer.NickName, writer.PlayerAvatarType, writer.PlayerAvatarFileName);
    }
    return text;
}

Chat::Sent Chat::Send(int senderId, int targetId, std::string_view text, std::size_t maxBytes) {
    const std::string who = "Chat: account " + std::to_string(senderId);
    // Too long a text is logged and cut, not refused.
    if (text.size() > maxBytes) Log::w(who + " sent " + std::to_string(text.size()) + " bytes; cut", 4);
    if (PersonText::HasMarkup(text)) Log::w(who + " sent mark-up; shown as plain text", 4);
    // Trimmed before the cut, so blanks at the front do not use up maxBytes.
    const std::string clean = PersonText::Clean(PersonText::Trimmed(text), maxBytes);
    // Tested again after cleaning, which can leave nothing but blanks.
    if (PersonText::Trimmed(clean).empty()) return Sent::Empty;
    // Writing to oneself gets the same answer as an unknown id.
    if (targetId == senderId || !store.FindAccount(targetId)) {
        Log::w(who + " wrote to no such person " + std::to_string(targetId), 4);
        return Sent::NoSuchPerson;
    }
    // The target comes first: the question is whether he blocked the sender, not the reverse.
    if (store.IsBlocked(targetId, senderId)) {
        Log::w(who + " is blocked by " + std::to_string(targetId) + "; message dropped", 4);
        return Sent::Blocked;
    }
    return store.AddChat(senderId, targetId, PlayerData::Now(), clean) > 0 ? Sent::Stored : Sent::Failed;
}

int Chat::MarkRead(int accountId, int otherId, std::string_view ids) {
    return store.MarkRead(accountId, otherId, Ids(ids));
}

// Hides the messages for accountId's side instead of removing them, so the other person keeps his.
int Chat::Delete(int accountId, int otherId, std::string_view ids) {
    return store.HideMessages(accountId, otherId, Ids(ids));
}

} // namespace kerno
