#pragma once

#include "protocol/Consts.h"
#include "protocol/MessageStruct.h"

#include <vector>

namespace kerno {

// What a person's table sends back to a message it received, as the table does: the scene and its
// catch-up on joining a room, "GS" to a new game, and the bid, gift or card the room proposed to it.
// The replies carry no room or sender yet. `answering` false leaves the turns to the room.
inline std::vector<MessageStruct> TableReplies(const MessageStruct& m, int id, bool answering) {
    std::vector<MessageStruct> out;
    const auto reply = [&out](const std::string& dest, const std::string& code) -> MessageStruct& {
        MessageStruct& r = out.emplace_back();
        r.Dest = dest;
        r.CodeMsg = code;
        return r;
    };
    const std::string& c = m.CodeMsg;
    if (c == Consts::EV_LOBY_ROOM_JOINED) {
        reply("F", Consts::EV_PROFILE_SCENE_NAME).s1 = "Game";
        if (m.i2 == 1) reply("S", Consts::EV_ASK_RESEND_MSG);
    }
    if (c == Consts::EV_NEW_GAME) reply("S", Consts::EV_START_GAME).PlayerTarget = -99;
    if (!answering || m.PlayerTarget != id) return out;
    if (c == Consts::EV_BID_YOUR_TIME_TO) {
        MessageStruct& r = reply("S", Consts::EV_BID_PLAYER_CHOOSE_BID);
        const bool gift = !m.s3.empty();
        r.i1 = m.i1;
        r.i2 = id;
        r.s1 = gift ? m.s1 : m.s2;
        r.s2 = gift ? m.s2 : "";
        r.s3 = m.s3;
    } else if (c == Consts::EV_PLAYER_YOUR_TIME_TO_PLAY && !m.s1.empty()) {
        MessageStruct& r = reply("S", Consts::EV_PLAYER_PLAY_CHOOSE_CARD);
        r.PlayerTarget = id;
        r.s1 = m.s1;
        r.trickNo = m.trickNo;
    }
    return out;
}

} // namespace kerno
