#include "base/Log.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/ServerMessages.h"
#include "protocol/Consts.h"

namespace kerno {

void GameServerApp::dispatchLobby(SessionId id, const MessageStruct& m) {
    const std::string& code = m.CodeMsg;
    if (code == Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM) return createRoom(id, m.i1, false);
    if (code == Consts::EV_LOBY_PLAYER_ASK_QUICK_PLAY) return createRoom(id, m.i1, true);
    if (code == Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM) return joinRoom(id, m.i2, m.i3);
    if (code != Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS) {
        Log::w("session " + std::to_string(id) + ": \"" + code + "\" not handled", 4);
        return;
    }
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    // The lobby screen asks; a person at his table is not answered.
    if (!s || (s->room && s->scene != "Lobby")) return;
    if (!GameType::FromNumber(m.i1)) {
        Log::w("session " + std::to_string(id) + ": room list of game type " + std::to_string(m.i1) +
                   " refused",
               5);
        return;
    }
    s->lobbyGameType = m.i1;
    const auto held = heldRoomOf.find(s->accountId);
    if (!s->room && m.i3 > 0 && held != heldRoomOf.end() && held->second == m.i3) {
        returnToHeldSeat(*s);
        return;
    }
    outbox.Send(id, ServerMessages::RoomList(lobby.RoomList(m.i1, m.i3)));
}

void GameServerApp::sceneChanged(SessionId id, const std::string& scene) {
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s) return;
    s->scene = scene;
    if (s->room) {
        if (scene == "Lobby" || scene == "Menu")
            leaveRoom(*s, false);
        else if (scene == "Help" || scene == "Game")
            s->room->SetAway(s->accountId, scene == "Help");
        return;
    }
    if (scene == "Lobby") returnToHeldSeat(*s);
}

void GameServerApp::createRoom(SessionId id, int gameType, bool quickPlay) {
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s) return;
    leaveRoom(*s, false);
    const Lobby::Place place = quickPlay ? lobby.QuickPlay(gameType) : lobby.Create(gameType);
    if (!place.room) return;
    s->lobbyGameType = gameType;
    seatAt(*s, place.room, place.seat, quickPlay ? QuickPlayTries : 0);
}

void GameServerApp::joinRoom(SessionId id, int roomId, int seat) {
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s) return;
    auto room = lobby.Find(roomId);
    const std::string who = "session " + std::to_string(id) + ": join of room " + std::to_string(roomId);
    if (!room) {
        Log::w(who + " refused: no such room", 5);
        return;
    }
    if (room->GetListing().gameType != s->lobbyGameType) {
        Log::w(who + " refused: not of the lobby's game type " + std::to_string(s->lobbyGameType), 5);
        return;
    }
    if (s->room == room) {
        Log::w(who + " refused: already seated there", 5);
        return;
    }
    leaveRoom(*s, false);
    seatAt(*s, room, seat);
}

void GameServerApp::seatAt(ClientSession& s, const std::shared_ptr<OnlineRoom>& room, int seat,
                           int quickPlayTries) {
    s.room = room;
    const SessionId id = s.info.id;
    const int gameType = s.lobbyGameType;
    room->Join(personOf(s), seat, [this, id, room, gameType, quickPlayTries](bool seated) {
        if (seated) return;
        std::lock_guard guard(lock);
        ClientSession* again = find(id);
        if (!again || again->room != room) return;
        again->room = nullptr;
        // The promised seat went to someone else first: a quick play looks again, the last time in a
        // room of its own.
        if (quickPlayTries == 0) return;
        const Lobby::Place place = quickPlayTries > 1 ? lobby.QuickPlay(gameType) : lobby.Create(gameType);
        if (place.room) seatAt(*again, place.room, place.seat, quickPlayTries - 1);
    });
}

void GameServerApp::returnToHeldSeat(ClientSession& s) {
    const auto held = heldRoomOf.find(s.accountId);
    if (held == heldRoomOf.end()) return;
    auto room = lobby.Find(held->second);
    if (!room) {
        heldRoomOf.erase(held);
        return;
    }
    s.room = room;
    const SessionId id = s.info.id;
    const int accountId = s.accountId;
    room->Return(personOf(s), [this, id, accountId, room](bool seated) {
        std::lock_guard guard(lock);
        if (const auto h = heldRoomOf.find(accountId); h != heldRoomOf.end() && h->second == room->Id())
            heldRoomOf.erase(h);
        if (seated) return;
        if (ClientSession* again = find(id); again && again->room == room) again->room = nullptr;
    });
}

void GameServerApp::leaveRoom(ClientSession& s, bool dropped) {
    if (!s.room) return;
    s.room->Leave(s.accountId);
    if (dropped)
        heldRoomOf[s.accountId] = s.room->Id();
    else
        heldRoomOf.erase(s.accountId);
    s.room = nullptr;
}

OnlineRoom::Person GameServerApp::personOf(const ClientSession& s) const {
    return OnlineRoom::Person{s.accountId, s.info.id, s.profile};
}

void GameServerApp::toRoom(SessionId id, const MessageStruct& m) {
    std::shared_ptr<OnlineRoom> room;
    int accountId = 0;
    {
        std::lock_guard guard(lock);
        ClientSession* s = find(id);
        if (!s) return;
        if (!s->room) {
            Log::w("session " + std::to_string(id) + ": \"" + m.CodeMsg +
                       "\" from a person at no table dropped",
                   5);
            return;
        }
        if (m.RoomId != s->room->Id() || m.PlayerSender != s->accountId)
            Log::w("session " + std::to_string(id) + ": \"" + m.CodeMsg + "\" claims room " +
                       std::to_string(m.RoomId) + " and sender " + std::to_string(m.PlayerSender) +
                       "; taken as the session's own",
                   5);
        room = s->room;
        accountId = s->accountId;
    }
    // Outside the lock: the room may take the message on this thread at once.
    room->Receive(accountId, m);
}

} // namespace kerno
