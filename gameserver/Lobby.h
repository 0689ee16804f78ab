#pragma once

#include "gameserver/Accounts.h"
#include "gameserver/AppSettings.h"
#include "gameserver/OnlineRoom.h"
#include "gameserver/RemoteRoom.h"
#include "gameserver/SessionHandler.h"

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kerno {

// The online rooms of the server: making them, finding them, and the room list of each game type that
// every lobby asks for every few seconds (kept for a moment, not rebuilt on each request). With several
// instances the list holds the other instances' rooms too, as the room directory last showed them.
class Lobby {
public:
    Lobby(boost::asio::io_context& io, const AppSettings& settings, Outbox& outbox, Accounts& accounts,
          ServerMetrics* metrics);

    // A seat of a room, promised to the person (`OnlineRoom::ClaimFreeSeat`) until his join has run.
    struct Place {
        std::shared_ptr<OnlineRoom> room;
        int seat = 1;
        // Or a seat of a room on another instance, free when the directory was read.
        std::optional<RemoteRoom> remote;
    };
    // Where new room ids come from (with several instances, ids unique among them); nothing refuses
    // the room. Without it ids count up from 1.
    void UseRoomIds(std::function<std::optional<int>()> next);
    // Seat 1 of a new open room of a game type 0-6, robots on the others; no room for another type.
    Place Create(int gameType);
    // Quick play: the lowest free seat of the open room of this type with the most people waiting,
    // else such a seat on another instance, else seat 1 of a new room; no room for an unknown type.
    Place QuickPlay(int gameType);
    // An open room, or nullptr.
    std::shared_ptr<OnlineRoom> Find(int roomId);
    // A room of another instance in the directory.
    std::optional<RemoteRoom> FindRemote(int roomId);
    // The other instances' rooms, replacing the ones known before.
    void SetRemoteRooms(std::vector<RemoteRoom> remote);
    // This instance's open rooms for the directory, one line each.
    std::vector<std::string> DirectoryLines();
    // The records of rooms of this type with a free seat joined by "|", the invited room first.
    std::string RoomList(int gameType, int invitedRoom);
    std::size_t RoomCount();
    // The worst lateness of any open room's clock, in milliseconds.
    double WorstLatenessMs();

private:
    struct CachedList {
        std::chrono::steady_clock::time_point builtAt{};
        std::vector<OnlineRoom::Listing> rooms;
    };
    void dropClosed();

    boost::asio::io_context& io;
    const AppSettings& settings;
    Outbox& outbox;
    Accounts& accounts;
    ServerMetrics* const metrics;
    std::mutex lock;
    int nextRoomId = 1;
    std::map<int, std::shared_ptr<OnlineRoom>> rooms;
    std::function<std::optional<int>()> roomIds;
    std::vector<RemoteRoom> remoteRooms;
    std::map<int, CachedList> lists;
};

} // namespace kerno
