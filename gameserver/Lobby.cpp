/*
 * Keeps the rooms of this instance in one map, picks seats in them, and serves the room list from
 * a short-lived cache per game type. One plain mutex guards the map, the cache, the remote rooms
 * and the id source, so a method holding it must not call another that takes it. What the lobby
 * knows of a room comes from the snapshot the room publishes. A closed room stays in the map until
 * a method that sweeps it next runs.
 */
#include "gameserver/Lobby.h"

#include "base/Log.h"
#include "protocol/DataManager.h"

#include <algorithm>

namespace kerno {

Lobby::Lobby(boost::asio::io_context& io, const AppSettings& settings, Outbox& outbox, Accounts& accounts,
             ServerMetrics* metrics)
    : io(io), settings(settings), outbox(outbox), accounts(accounts), metrics(metrics) {}

Lobby::Place Lobby::Create(int gameType) {
    const auto game = GameType::FromNumber(gameType);
    if (!game) {
        Log::w("lobby: no room of game type " + std::to_string(gameType), 5);
        return {};
    }
    std::lock_guard guard(lock);
    dropClosed();
    // The counter moves only when no id source is set. The source runs under the lobby's lock, so
    // it must not call back into the lobby.
    const std::optional<int> next = roomIds ? roomIds() : std::optional<int>(nextRoomId++);
    if (!next) {
        Log::w("lobby: no room id to be had, room of game type " + std::to_string(gameType) + " not opened",
               5);
        return {};
    }
    const int id = *next;
    auto room = std::make_shared<OnlineRoom>(io, id, *game, settings, outbox, accounts, metrics);
    room->Open();
    rooms.emplace(id, room);
    // Dropping the cached list of this type lets the next request show the new room without
    // waiting for the cache to age.
    lists.erase(gameType);
    Log::w("lobby: room " + std::to_string(id) + " of game type " + std::to_string(gameType) + " opened", 3);
    return Place{room, room->ClaimFreeSeat(), {}};
}

// The inner block ends before `Create`, which takes the same non-recursive lock and would deadlock
// inside it.
Lobby::Place Lobby::QuickPlay(int gameType) {
    {
        std::lock_guard guard(lock);
        dropClosed();
        std::shared_ptr<OnlineRoom> best;
        // Starting at -1 lets a room with nobody in it qualify. On a tie the lower room id wins,
        // as the map runs upwards and an equal count is skipped: rooms 3 and 5 with 2 people each
        // give room 3.
        int mostPeople = -1;
        for (const auto& entry : rooms) {
            const OnlineRoom::Listing listing = entry.second->GetListing();
            if (listing.gameType != gameType || !listing.hasFreeSeat || listing.people <= mostPeople)
                continue;
            mostPeople = listing.people;
            best = entry.second;
        }
        // Claimed under the lobby's lock: the next quick play sees this seat taken.
        if (best)
            if (const int seat = best->ClaimFreeSeat(); seat != 0) return Place{best, seat, {}};
        // A remote seat is not claimed here, so two quick plays can be given the same one; the
        // room's own instance settles it when the join arrives.
        const RemoteRoom* remote = nullptr;
        for (const RemoteRoom& r : remoteRooms)
            if (r.gameType == gameType && r.lowestFreeSeat != 0 && (!remote || r.people > remote->people))
                remote = &r;
        if (remote) return Place{nullptr, remote->lowestFreeSeat, *remote};
    }
    return Create(gameType);
}

void Lobby::UseRoomIds(std::function<std::optional<int>()> next) {
    std::lock_guard guard(lock);
    roomIds = std::move(next);
}

std::optional<RemoteRoom> Lobby::FindRemote(int roomId) {
    std::lock_guard guard(lock);
    for (const RemoteRoom& r : remoteRooms)
        if (r.roomId == roomId) return r;
    return std::nullopt;
}

// Cached lists are left as they are, so a change in the directory shows once a list is rebuilt.
void Lobby::SetRemoteRooms(std::vector<RemoteRoom> remote) {
    std::lock_guard guard(lock);
    remoteRooms = std::move(remote);
}

std::vector<std::string> Lobby::DirectoryLines() {
    std::lock_guard guard(lock);
    dropClosed();
    std::vector<std::string> lines;
    for (const auto& entry : rooms) lines.push_back(RemoteRoom::LineOf(entry.second->GetListing()));
    return lines;
}

std::shared_ptr<OnlineRoom> Lobby::Find(int roomId) {
    std::lock_guard guard(lock);
    const auto found = rooms.find(roomId);
    // A room that closed since the last sweep is still in the map, hence the second test.
    if (found == rooms.end() || found->second->GetListing().closed) return nullptr;
    return found->second;
}

std::string Lobby::RoomList(int gameType, int invitedRoom) {
    std::lock_guard guard(lock);
    CachedList& cached = lists[gameType];
    const auto now = std::chrono::steady_clock::now();
    if (now - cached.builtAt >= std::chrono::duration<double>(settings.roomListCacheSeconds)) {
        dropClosed();
        cached.rooms.clear();
        for (const auto& entry : rooms) {
            OnlineRoom::Listing listing = entry.second->GetListing();
            if (listing.gameType == gameType && listing.hasFreeSeat)
                cached.rooms.push_back(std::move(listing));
        }
        for (const RemoteRoom& r : remoteRooms)
            if (r.gameType == gameType && r.lowestFreeSeat != 0) {
                // Only the id and the record are filled in, the two fields read below.
                OnlineRoom::Listing listing;
                listing.roomId = r.roomId;
                listing.record = r.record;
                cached.rooms.push_back(std::move(listing));
            }
        cached.builtAt = now;
    }
    std::vector<const OnlineRoom::Listing*> shown;
    for (const auto& listing : cached.rooms) shown.push_back(&listing);
    // Runs before the cut to `roomListSize`, so an invited room far down is still shown: 4, 7, 9
    // with 9 invited and a size of 2 gives 9, 4. Pointers are reordered, not the cache, which
    // other callers share.
    std::stable_partition(shown.begin(), shown.end(),
                          [invitedRoom](const OnlineRoom::Listing* l) { return l->roomId == invitedRoom; });
    std::string text;
    for (std::size_t k = 0; k < shown.size() && k < settings.roomListSize; ++k) {
        if (k > 0) text += DataManager::MSG_SEP_ROOM2;
        text += shown[k]->record;
    }
    return text;
}

std::size_t Lobby::RoomCount() {
    std::lock_guard guard(lock);
    dropClosed();
    return rooms.size();
}

double Lobby::WorstLatenessMs() {
    std::lock_guard guard(lock);
    double worst = 0;
    for (const auto& entry : rooms) worst = std::max(worst, entry.second->WorstLatenessMs());
    return worst;
}

// The caller must hold the lock. Only the lobby's reference goes; a room still held elsewhere
// lives on.
void Lobby::dropClosed() {
    std::erase_if(rooms, [](const auto& entry) { return entry.second->GetListing().closed; });
}

} // namespace kerno
