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
    const int id = nextRoomId++;
    auto room = std::make_shared<OnlineRoom>(io, id, *game, settings, outbox, accounts, metrics);
    room->Open();
    rooms.emplace(id, room);
    lists.erase(gameType);
    Log::w("lobby: room " + std::to_string(id) + " of game type " + std::to_string(gameType) + " opened", 3);
    return Place{room, room->ClaimFreeSeat()};
}

Lobby::Place Lobby::QuickPlay(int gameType) {
    {
        std::lock_guard guard(lock);
        dropClosed();
        std::shared_ptr<OnlineRoom> best;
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
            if (const int seat = best->ClaimFreeSeat(); seat != 0) return Place{best, seat};
    }
    return Create(gameType);
}

std::shared_ptr<OnlineRoom> Lobby::Find(int roomId) {
    std::lock_guard guard(lock);
    const auto found = rooms.find(roomId);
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
        cached.builtAt = now;
    }
    std::vector<const OnlineRoom::Listing*> shown;
    for (const auto& listing : cached.rooms) shown.push_back(&listing);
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

void Lobby::dropClosed() {
    std::erase_if(rooms, [](const auto& entry) { return entry.second->GetListing().closed; });
}

} // namespace kerno
