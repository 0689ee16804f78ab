#pragma once

#include <cstdint>
#include <string>

namespace kerno {

// One private message as kept; in a conversation list also the other person's name and picture and
// the conversation's message and unread counts.
struct ChatRecord {
    std::int64_t id = 0;
    std::string sentAt;
    int senderId = 0;
    int targetId = 0;
    std::string text;
    bool unread = false;
    int otherId = 0;
    std::string otherNickname;
    std::string otherAvatarType;
    std::string otherAvatarFile;
    int count = 0;
    int unreadCount = 0;
};

} // namespace kerno
