#pragma once

#include "gameserver/AppSettings.h"
#include "gameserver/GameLog.h"
#include "gameserver/RateLimiter.h"
#include "gameserver/SessionHandler.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerData.h"
#include "server/SrvRoom.h"

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kerno {

// One online table: a SrvRoom confined to its own strand and stepped by a steady timer, its seats tied
// to the people's sessions. Every call is posted onto the strand and returns at once; every message the
// room sends goes to the sessions of the people seated, each in order.
class OnlineRoom : public std::enable_shared_from_this<OnlineRoom> {
public:
    // What the lobby shows of a room, kept up to date from the strand.
    struct Listing {
        int roomId = 0;
        int gameType = 0;
        bool hasFreeSeat = false;
        bool closed = false;
        std::string record;
    };
    struct Person {
        int accountId = 0;
        SessionId session = 0;
        PlayerData profile;
    };
    // Told on the strand whether the person now sits at the room.
    using Seated = std::function<void(bool)>;

    OnlineRoom(boost::asio::io_context& io, int roomId, int gameType, const AppSettings& settings,
               Outbox& outbox, GameLog& games);
    OnlineRoom(const OnlineRoom&) = delete;
    OnlineRoom& operator=(const OnlineRoom&) = delete;

    // Sets robots on seats 2-4 and starts the timer; called once by the room's maker.
    void Open();
    // Seat 1-4 when it holds a robot and nobody's hold; "LRJ" to the person before any room message.
    void Join(Person person, int seat, Seated done);
    // The person's held seat back within its hold, with "LRJ"; false when there is none.
    void Return(Person person, Seated done);
    // The seat goes to robot play; a dropped connection keeps it held for the person for a while.
    void Leave(int accountId, bool holdSeat);
    // The person looks away from the table (help) or back: the room plays for him meanwhile.
    void SetAway(int accountId, bool away);
    // One message of a seated person; ids in it are replaced by the sender's.
    void Receive(int accountId, MessageStruct message);

    Listing GetListing() const;
    int Id() const { return roomId; }

private:
    struct SeatLink {
        int accountId = 0;
        SessionId session = 0;
        bool catchingUp = false; // joined a running game: live messages wait for his "GARM"
        bool away = false;
        int heldFor = 0;      // a dropped person's account while the seat is kept for him
        double heldUntil = 0; // room seconds
        std::optional<RateLimiter> chat;
        double lastResend = -1e9; // room seconds
    };

    void deliver(const std::string& text);
    void deliverToPlayer(int userId, const std::string& text);
    void seat(Person person, int seat, bool returning);
    void startGame();
    void receiveRoomCommand(int seat, MessageStruct& message);
    void receiveChat(int seat, MessageStruct& message);
    void observe(const MessageStruct& message);
    void recordHandEnd(const MessageStruct& message);
    void schedule();
    void tick();
    void checkTimers();
    // Seat 1-4 of a person by account, or of any player id as the room knows it; 0 when none.
    int seatOf(int accountId) const;
    int seatOfPlayer(int playerId) const;
    int pointsFor(int position, bool partnerWon) const;
    int humans() const;
    bool seatHeld(int seat) const;
    void publish();
    std::array<GameLog::Seat, 4> seatsForLog() const;

    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    boost::asio::steady_timer timer;
    const int roomId;
    const int gameType;
    const AppSettings& settings;
    Outbox& outbox;
    GameLog& games;
    SrvRoom room;
    std::array<SeatLink, 4> seats;
    double roomTime = 0;
    std::chrono::steady_clock::time_point lastTick = std::chrono::steady_clock::now();
    bool started = false;
    bool closed = false;
    double pausedAt = -1;
    double emptySince = -1;
    std::int64_t gameId = -1;
    std::uint64_t dealSeed = 0;

    mutable std::mutex listingLock;
    Listing listing;
};

} // namespace kerno
