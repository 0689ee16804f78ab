#pragma once

#include <string>
#include <string_view>

namespace kerno {

// One message of the game protocol. Its text form is the unit of queues and of the wire:
// the eighteen fields joined by ";", 0 and -99 written as empty fields, nothing escaped.
class MessageStruct {
public:
    int RoomId = 0;
    int MsgNo = 0;
    std::string Dest;
    std::string CodeMsg;
    int PlayerSender = 0;
    int PlayerTarget = 0;
    int trickNo = 0;
    int handNo = 0;
    int playerOrder = 0;
    int i1 = 0;
    int i2 = 0;
    int i3 = 0;
    int i4 = 0;
    std::string s1;
    std::string s2;
    std::string s3;
    std::string s4;
    std::string x;

    // RoomId;MsgNo;Dest;CodeMsg;PlayerSender;PlayerTarget;i1..i4;s1..s4;handNo;trickNo;playerOrder;x
    std::string Serialize() const;
    // Fills this record from a text form; false (logged) with fewer than eighteen pieces, the fields
    // read before the missing piece keep their new values. Pieces after the eighteenth are ignored.
    bool DeSerialize(std::string_view text);

    // The field form of an integer: empty for 0 and -99 (none), else decimal.
    static std::string str(int n);

    // Rewrites a stored message for a player whose id changed (a human replaced by a robot).
    void ChangerPlayerId(int old_user_id, int new_user_id);

    static std::string ReplaceAtBeginning(std::string_view text, std::string_view oldPrefix,
                                          std::string_view newPrefix);

    bool operator==(const MessageStruct&) const = default;
};

} // namespace kerno
