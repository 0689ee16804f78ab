#pragma once

#include "gameserver/Accounts.h"
#include "gameserver/AppSettings.h"
#include "gameserver/OnlineRoom.h"
#include "gameserver/SessionHandler.h"

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kerno {

// The online rooms of the server: making them, finding them, and the room list of each game type that
// every lobby asks for every few seconds (kept for a moment, not rebuilt on each request).
class Lobby {
public:
    Lobby(boost::asio::io_context& io, const AppSettings& settings, Outbox& outbox, Accounts& accounts);

    // A new open room of a game type 0-6, with robots on every seat; nullptr for another type.
    std::shared_ptr<OnlineRoom> Create(int gameType);
    // An open room, or nullptr.
    std::shared_ptr<OnlineRoom> Find(int roomId);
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
    std::mutex lock;
    int nextRoomId = 1;
    std::map<int, std::shared_ptr<OnlineRoom>> rooms;
    std::map<int, CachedList> lists;
};

} // namespace kerno
