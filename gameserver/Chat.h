#pragma once

#include "gameserver/Store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// Private messages between two accounts: kept by the store, listed in the client's text form, read
// marks and hiding for one side. Every id is the connection's account or a claim checked here.
class Chat {
public:
    static constexpr int ListSize = 50;
    static constexpr int ConversationSize = 100;
    static constexpr std::size_t MaxIds = 200;

    enum class Sent { Stored, Empty, NoSuchPerson, Blocked, Failed };

    explicit Chat(Store& store) : store(store) {}

    // "CGLIST" s1 and "CGPLAYER" s1.
    std::string List(int accountId);
    std::string Conversation(int accountId, int otherId);
    // Keeps text (separators removed, mark-up made inert, at most maxBytes) from sender to target.
    Sent Send(int senderId, int targetId, std::string_view text, std::size_t maxBytes);
    // "CREADED" / "CSDEL" s1: message numbers joined by "*".
    int MarkRead(int accountId, int otherId, std::string_view ids);
    int Delete(int accountId, int otherId, std::string_view ids);

    // The 14 fields of one message joined by "*".
    static std::string Record(const ChatRecord& r, std::string_view nickname, std::string_view avatarType,
                              std::string_view avatarFile);
    static std::vector<std::int64_t> Ids(std::string_view text);

private:
    Store& store;
};

} // namespace kerno
