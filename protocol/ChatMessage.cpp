/*
 * Writes a chat message as 14 fields joined by '*' and reads it back, alone or from a list
 * separated by '/'; Serialize and DeSerialize must keep the same field order, since the position
 * alone tells what a field is.
 */
#include "protocol/ChatMessage.h"

#include "protocol/TextFields.h"

namespace kerno {

std::string ChatMessage::Serialize() const {
    const std::string n = "*";
    return std::to_string(NoMsg) + n + Timestamp + n + std::to_string(IdSender) + n +
           std::to_string(IdTarget) + n + std::to_string(IdGroupTarget) + n + TypeMsg + n + Msg + n +
           std::to_string(IdPicture) + n + (FlagNew ? "True" : "False") + n + NickName + n +
           PlayerAvatarType + n + PlayerAvatarFileName + n + std::to_string(NB) + n + std::to_string(NB_NEW);
}

ChatMessage ChatMessage::DeSerialize(std::string_view text) {
    const std::vector<std::string> f = TextFields::Split(text, '*');
    ChatMessage m;
    // Too few fields give a default message instead of a partly filled one; this check also guards
    // the indexes up to 13 below.
    if (f.size() < FieldCount) return m;
    m.NoMsg = TextFields::IntOrZero(f[0]);
    m.Timestamp = f[1];
    m.IdSender = TextFields::IntOrZero(f[2]);
    m.IdTarget = TextFields::IntOrZero(f[3]);
    m.IdGroupTarget = TextFields::IntOrZero(f[4]);
    m.TypeMsg = f[5];
    m.Msg = f[6];
    m.IdPicture = TextFields::IntOrZero(f[7]);
    m.FlagNew = TextFields::Trim(f[8]) == "True" || TextFields::Trim(f[8]) == "true";
    m.NickName = f[9];
    m.PlayerAvatarType = f[10];
    m.PlayerAvatarFileName = f[11];
    m.NB = TextFields::IntOrZero(f[12]);
    m.NB_NEW = TextFields::IntOrZero(f[13]);
    return m;
}

std::vector<ChatMessage> ChatMessage::ListFromText(std::string_view text) {
    std::vector<ChatMessage> list;
    // Blank parts are skipped, so a trailing '/' adds no message.
    for (const std::string& part : TextFields::Split(text, '/'))
        if (!TextFields::Trim(part).empty()) list.push_back(DeSerialize(TextFields::Trim(part)));
    return list;
}

} // namespace kerno
