// Several instances: the lobby's rooms of every instance, and the person's side of a seat at a room on
// another instance. His frames go to the room's instance over the cluster; the room's frames come back
// as `RoomRelay::Frame` and go to his session in the order they were sent.
#include "base/Log.h"
#include "gameserver/GameServerApp.h"
#include "protocol/Json.h"

#include <algorithm>

namespace kerno {

void GameServerApp::UseCluster(Cluster* shared) {
    cluster = shared;
    relay = shared ? std::make_unique<RoomRelay>(lobby, *shared) : nullptr;
    if (shared)
        lobby.UseRoomIds([shared] { return shared->NextRoomId(); });
    else
        lobby.UseRoomIds({});
}

void GameServerApp::RelayFromCluster(char kind, int accountId, const std::string& from,
                                     const std::string& body) {
    if (relay && relay->Handle(kind, accountId, from, body)) return;
    const auto parts = RoomRelay::SplitRoom(body);
    if (!parts || (kind != RoomRelay::Frame && kind != RoomRelay::Seated)) {
        Log::w("cluster: relay \"" + std::string(1, kind) + "\" from instance " + from + " not understood",
               5);
        return;
    }
    const auto& [roomId, rest] = *parts;
    if (kind == RoomRelay::Seated) return remoteSeated(accountId, from, roomId, rest == "1");
    std::lock_guard guard(lock);
    const auto bound = sessionOfAccount.find(accountId);
    ClientSession* s = bound == sessionOfAccount.end() ? nullptr : find(bound->second);
    // Frames of a room he has left meanwhile, or sent to a session since ended, go nowhere.
    if (!s || !s->remote || s->remote->roomId != roomId || s->remote->instance != from) return;
    outbox.Send(s->info.id, rest);
}

void GameServerApp::seatRemote(ClientSession& s, const RemoteRoom& room, int seat, bool returning,
                               int quickPlayTries) {
    s.remote = std::make_unique<RemoteSeat>(RemoteSeat{room.instance, room.roomId, quickPlayTries});
    PlayerData profile = s.profile;
    profile.Password.clear();
    const std::string body = (returning ? "" : std::to_string(seat) + " ") + Json::PlayerDataToJson(profile);
    if (!relayToRoom(*s.remote, s.accountId, returning ? RoomRelay::Back : RoomRelay::Join, body))
        s.remote.reset();
}

void GameServerApp::remoteSeated(int accountId, const std::string& from, int roomId, bool seated) {
    std::lock_guard guard(lock);
    if (const auto h = heldRoomOf.find(accountId); h != heldRoomOf.end() && h->second == roomId)
        heldRoomOf.erase(h);
    const auto bound = sessionOfAccount.find(accountId);
    ClientSession* s = bound == sessionOfAccount.end() ? nullptr : find(bound->second);
    if (!s || !s->remote || s->remote->roomId != roomId || s->remote->instance != from) {
        // He went elsewhere while the join was on its way: the seat he got is let go again.
        if (seated && relay) cluster->Relay(from, RoomRelay::Leave, accountId, std::to_string(roomId));
        return;
    }
    if (seated) return;
    const int tries = s->remote->quickPlayTries;
    s->remote.reset();
    // The seat went to someone else first: a quick play looks again, the last time in a room of its own.
    if (tries > 0)
        placeAt(*s, tries > 1 ? lobby.QuickPlay(s->lobbyGameType) : lobby.Create(s->lobbyGameType),
                tries - 1);
}

bool GameServerApp::relayToRoom(const RemoteSeat& seat, int accountId, char kind, const std::string& body) {
    const std::string text = std::to_string(seat.roomId) + (body.empty() ? "" : " " + body);
    if (cluster && cluster->Relay(seat.instance, kind, accountId, text)) return true;
    Log::w("cluster: \"" + std::string(1, kind) + "\" of account " + std::to_string(accountId) + " to room " +
               std::to_string(seat.roomId) + " on instance " + seat.instance + " not relayed",
           5);
    return false;
}

void GameServerApp::DirectoryFromCluster(const Cluster::Directory& directory) {
    std::vector<RemoteRoom> remote;
    for (const Cluster::RoomEntry& entry : directory.rooms)
        if (auto room = RemoteRoom::FromLine(entry.instance, entry.listing))
            remote.push_back(std::move(*room));
    lobby.SetRemoteRooms(std::move(remote));
    if (relay) relay->KeepOnly(directory.instances);
    // A room whose instance is gone is gone with it: the people here who sat there are at no table.
    std::lock_guard guard(lock);
    for (auto& entry : sessions) {
        ClientSession& s = entry.second;
        if (s.remote && std::find(directory.instances.begin(), directory.instances.end(),
                                  s.remote->instance) == directory.instances.end()) {
            Log::w("session " + std::to_string(s.info.id) + ": room " + std::to_string(s.remote->roomId) +
                       " was on an instance that is gone",
                   4);
            s.remote.reset();
        }
    }
}

} // namespace kerno
