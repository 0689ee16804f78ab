#pragma once

#include "ServerHarness.h"

#include <functional>
#include <vector>

namespace kerno {

// A person's client without a window: answers the room as the table does (the start, bids, gifts and
// cards the room proposes to it) and keeps every message it was sent.
class ScriptedPlayer {
public:
    ScriptedPlayer(ServerHarness& server, SessionId session, int id)
        : server(server), session(session), id(id) {}

    // Reads what arrived since the last call and answers it; returns the new messages.
    std::vector<MessageStruct> Poll() {
        auto fresh = server.outbox.Messages(session, seenFrames);
        seenFrames = server.outbox.FrameCount(session);
        for (const MessageStruct& m : fresh) {
            received.push_back(m);
            answer(m);
        }
        return fresh;
    }
    // Sends a message of this person's table: its room and own id filled in as the table does.
    void Send(const std::string& dest, const std::string& code,
              const std::function<void(MessageStruct&)>& fill = {}) {
        MessageStruct m = ServerHarness::Message(dest, code, fill);
        if (m.RoomId == 0) m.RoomId = roomId;
        if (m.PlayerSender == 0) m.PlayerSender = id;
        server.Send(session, m);
    }
    bool Saw(const std::string& code) const {
        for (const MessageStruct& m : received)
            if (m.CodeMsg == code) return true;
        return false;
    }

    ServerHarness& server;
    SessionId session;
    int id;
    int roomId = 0;
    bool answering = true;
    std::vector<MessageStruct> received;

private:
    void answer(const MessageStruct& m) {
        const std::string& c = m.CodeMsg;
        if (c == Consts::EV_LOBY_ROOM_JOINED) {
            roomId = m.i1;
            Send("F", Consts::EV_PROFILE_SCENE_NAME, [](MessageStruct& r) { r.s1 = "Game"; });
            if (m.i2 == 1) Send("S", Consts::EV_ASK_RESEND_MSG);
        }
        if (!answering || m.PlayerTarget != id) {
            if (c == Consts::EV_NEW_GAME)
                Send("S", Consts::EV_START_GAME, [](MessageStruct& r) { r.PlayerTarget = -99; });
            return;
        }
        if (c == Consts::EV_BID_YOUR_TIME_TO) {
            Send("S", Consts::EV_BID_PLAYER_CHOOSE_BID, [&](MessageStruct& r) {
                r.i1 = m.i1;
                r.i2 = id;
                const bool gift = m.s3.size() > 0;
                r.s1 = gift ? m.s1 : m.s2;
                r.s2 = gift ? m.s2 : "";
                r.s3 = m.s3;
            });
        } else if (c == Consts::EV_PLAYER_YOUR_TIME_TO_PLAY && !m.s1.empty()) {
            Send("S", Consts::EV_PLAYER_PLAY_CHOOSE_CARD, [&](MessageStruct& r) {
                r.PlayerTarget = id;
                r.s1 = m.s1;
                r.trickNo = m.trickNo;
            });
        }
    }

    std::size_t seenFrames = 0;
};

} // namespace kerno
