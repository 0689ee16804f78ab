/*
 * Moves sessions between the lobby, the rooms and the seats kept for them, whether a room runs
 * here or on another instance. A session at a table has either `room` or `remote` set; leaveRoom()
 * clears both and notes in `heldRoomOf` whether he may come back. Methods that take a
 * ClientSession expect the lock to be held. Room answers arrive later through callbacks, which
 * find the session again by id and touch its seat only if it still points to the same room.
 */
#include "base/Log.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/ServerMessages.h"
#include "protocol/Consts.h"

#include <algorithm>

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
    if (!s || (s->AtTable() && s->scene != "Lobby")) return;
    if (!GameType::FromNumber(m.i1)) {
        Log::w("session " + std::to_string(id) + ": room list of game type " + std::to_string(m.i1) +
                   " refused",
               5);
        return;
    }
    // joinRoom() compares a room with this type, so a person can join only rooms of the list he
    // last asked for or the type he last created.
    s->lobbyGameType = m.i1;
    // Asking for his room: a seat kept for him there, whichever instance he played from.
    const auto held = heldRoomOf.find(s->accountId);
    // `heldRoomOf` knows only drops on this instance; seatKeptAt() asks the room itself, which
    // also covers a person who played from elsewhere. A return takes the place of the room list.
    if (!s->AtTable() && m.i3 > 0 &&
        ((held != heldRoomOf.end() && held->second == m.i3) || seatKeptAt(m.i3, s->accountId))) {
        returnTo(*s, m.i3);
        return;
    }
    outbox.Send(id, ServerMessages::RoomList(lobby.RoomList(m.i1, m.i3)));
}

void GameServerApp::sceneChanged(SessionId id, const std::string& scene) {
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s) return;
    s->scene = scene;
    // Going to "Lobby" or "Menu" gives the seat up, "Help" marks him away and "Game" brings him
    // back. The return below keeps someone who just left a table from being led back to a held
    // seat.
    if (s->AtTable()) {
        if (scene == "Lobby" || scene == "Menu")
            leaveRoom(*s, false);
        else if ((scene == "Help" || scene == "Game") && s->room)
            s->room->SetAway(s->accountId, scene == "Help");
        else if (scene == "Help" || scene == "Game")
            relayToRoom(*s->remote, s->accountId, RoomRelay::Away, scene == "Help" ? "1" : "0");
        return;
    }
    if (scene == "Lobby") returnToHeldSeat(*s);
}

void GameServerApp::createRoom(SessionId id, int gameType, bool quickPlay) {
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s) return;
    leaveRoom(*s, false);
    s->lobbyGameType = gameType;
    // Quick play starts with three further tries; a room he creates himself gets none.
    placeAt(*s, quickPlay ? lobby.QuickPlay(gameType) : lobby.Create(gameType),
            quickPlay ? QuickPlayTries : 0);
}

// With neither a local nor a remote room in the place, nothing happens and he stays at no table.
void GameServerApp::placeAt(ClientSession& s, const Lobby::Place& place, int quickPlayTries) {
    if (place.room)
        seatAt(s, place.room, place.seat, quickPlayTries);
    else if (place.remote)
        seatRemote(s, *place.remote, place.seat, false, quickPlayTries);
}

void GameServerApp::joinRoom(SessionId id, int roomId, int seat) {
    std::lock_guard guard(lock);
    ClientSession* s = find(id);
    if (!s) return;
    auto room = lobby.Find(roomId);
    const auto remote = room ? std::nullopt : lobby.FindRemote(roomId);
    const std::string who = "session " + std::to_string(id) + ": join of room " + std::to_string(roomId);
    if (!room && !remote) {
        Log::w(who + " refused: no such room", 5);
        return;
    }
    if ((room ? room->GetListing().gameType : remote->gameType) != s->lobbyGameType) {
        Log::w(who + " refused: not of the lobby's game type " + std::to_string(s->lobbyGameType), 5);
        return;
    }
    // Going on would make him leave the very room he asks for.
    if ((room && s->room == room) || (remote && s->remote && s->remote->roomId == roomId)) {
        Log::w(who + " refused: already seated there", 5);
        return;
    }
    // Left only after every check has passed, so a refused join costs him nothing at his present
    // table.
    leaveRoom(*s, false);
    if (room)
        seatAt(*s, room, seat);
    else
        seatRemote(*s, *remote, seat, false, 0);
}

void GameServerApp::seatAt(ClientSession& s, const std::shared_ptr<OnlineRoom>& room, int seat,
                           int quickPlayTries) {
    // Set before the room has answered, so his messages already go there and the callback can tell
    // whether he has moved on.
    s.room = room;
    const SessionId id = s.info.id;
    const int gameType = s.lobbyGameType;
    // Join() is called with the lock held and the callback takes it, so the callback must not run
    // inside the call. It keeps the id, not the session reference, which may be dead by then.
    room->Join(personOf(s), seat, [this, id, room, gameType, quickPlayTries](bool seated) {
        if (seated) return;
        std::lock_guard guard(lock);
        ClientSession* again = find(id);
        if (!again || again->room != room) return;
        again->room = nullptr;
        // The promised seat went to someone else first: a quick play looks again, the last time in a
        // room of its own.
        if (quickPlayTries == 0) return;
        // From 3 tries, the first two refusals look for a seat again with 2 and then 1 left; the
        // third opens a new room with 0 left, and a refusal there ends it.
        placeAt(*again, quickPlayTries > 1 ? lobby.QuickPlay(gameType) : lobby.Create(gameType),
                quickPlayTries - 1);
    });
}

void GameServerApp::returnToHeldSeat(ClientSession& s) {
    const auto held = heldRoomOf.find(s.accountId);
    if (held != heldRoomOf.end()) returnTo(s, held->second);
}

// A room on this instance is asked first; the directory of remote rooms counts only when there is
// none here.
bool GameServerApp::seatKeptAt(int roomId, int accountId) {
    if (const auto room = lobby.Find(roomId)) {
        const auto owners = room->GetListing().accountAt;
        return std::find(owners.begin(), owners.end(), accountId) != owners.end();
    }
    const auto remote = lobby.FindRemote(roomId);
    return remote && remote->HasSeatOf(accountId);
}

// A room found neither here nor elsewhere is gone, so the memory of the seat is deleted with it.
void GameServerApp::returnTo(ClientSession& s, int roomId) {
    auto room = lobby.Find(roomId);
    if (!room) {
        if (const auto remote = lobby.FindRemote(roomId))
            seatRemote(s, *remote, 0, true, 0);
        else
            heldRoomOf.erase(s.accountId);
        return;
    }
    s.room = room;
    const SessionId id = s.info.id;
    const int accountId = s.accountId;
    room->Return(personOf(s), [this, id, accountId, room](bool seated) {
        std::lock_guard guard(lock);
        // Cleared whether or not he got the seat, but only if the entry still names this room: he
        // may have dropped from another one since.
        if (const auto h = heldRoomOf.find(accountId); h != heldRoomOf.end() && h->second == room->Id())
            heldRoomOf.erase(h);
        if (seated) return;
        if (ClientSession* again = find(id); again && again->room == room) again->room = nullptr;
    });
}

// Does nothing for a person at no table, so a seat already held for him stays held. The session's
// account id must still be set, as the room and the held-seat entry both go by it.
void GameServerApp::leaveRoom(ClientSession& s, bool dropped) {
    if (!s.AtTable()) return;
    const int roomId = s.room ? s.room->Id() : s.remote->roomId;
    if (s.room)
        s.room->Leave(s.accountId);
    else
        relayToRoom(*s.remote, s.accountId, RoomRelay::Leave, "");
    if (dropped)
        heldRoomOf[s.accountId] = roomId;
    else
        heldRoomOf.erase(s.accountId);
    s.room = nullptr;
    s.remote.reset();
}

OnlineRoom::Person GameServerApp::personOf(const ClientSession& s) const {
    return OnlineRoom::Person{s.accountId, s.info.id, s.profile};
}

void GameServerApp::toRoom(SessionId id, const MessageStruct& m) {
    std::unique_lock guard(lock);
    ClientSession* s = find(id);
    if (!s) return;
    if (!s->AtTable()) {
        Log::w("session " + std::to_string(id) + ": \"" + m.CodeMsg + "\" from a person at no table dropped",
               5);
        return;
    }
    // A wrong claim is only logged; the room is chosen by the session's seat and told the
    // session's account.
    if (m.RoomId != (s->room ? s->room->Id() : s->remote->roomId) || m.PlayerSender != s->accountId)
        Log::w("session " + std::to_string(id) + ": \"" + m.CodeMsg + "\" claims room " +
                   std::to_string(m.RoomId) + " and sender " + std::to_string(m.PlayerSender) +
                   "; taken as the session's own",
               5);
    const int accountId = s->accountId;
    if (s->room) {
        // Outside the lock: the room may take the message on this thread at once.
        const std::shared_ptr<OnlineRoom> room = s->room;
        // The copied pointer keeps the room alive even if he leaves it on another thread right
        // after the unlock.
        guard.unlock();
        room->Receive(accountId, m);
        return;
    }
    // The relay's round trip to Redis is made without holding up the other sessions.
    const RemoteSeat seat = *s->remote;
    // `seat` is a copy because leaveRoom() may destroy the session's own once the lock is free.
    guard.unlock();
    relayToRoom(seat, accountId, RoomRelay::Message, m.Serialize());
}

} // namespace kerno
