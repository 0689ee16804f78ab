#pragma once

#include "ServerHarness.h"
#include "TableReplies.h"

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
        if (m.CodeMsg == Consts::EV_LOBY_ROOM_JOINED) roomId = m.i1;
        for (MessageStruct& r : TableReplies(m, id, answering)) {
            r.RoomId = roomId;
            r.PlayerSender = id;
            server.Send(session, r);
        }
    }

    std::size_t seenFrames = 0;
};

} // namespace kerno
