#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// One private message as the chat screens receive it; in the conversation list it also carries the
// conversation's message and unread counts.
struct ChatMessage {
    int NoMsg = 0;
    std::string Timestamp;
    int IdSender = 0;
    int IdTarget = 0;
    int IdGroupTarget = 0;
    std::string TypeMsg;
    std::string Msg;
    int IdPicture = 0;
    bool FlagNew = false;
    std::string NickName;
    std::string PlayerAvatarType;
    std::string PlayerAvatarFileName;
    int NB = 0;
    int NB_NEW = 0;

    static constexpr std::size_t FieldCount = 14;

    // The 14 fields joined by "*"; the flag as "True" or "False".
    std::string Serialize() const;
    // An empty record when the text has fewer than 14 parts; numbers that do not parse read as 0.
    static ChatMessage DeSerialize(std::string_view text);
    // Records joined by "/": each element trimmed, empty ones skipped.
    static std::vector<ChatMessage> ListFromText(std::string_view text);

    bool operator==(const ChatMessage&) const = default;
};

} // namespace kerno
