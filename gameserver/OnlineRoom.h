#pragma once

#include "gameserver/Accounts.h"
#include "gameserver/AppSettings.h"
#include "gameserver/RateLimiter.h"
#include "gameserver/SessionHandler.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerData.h"
#include "server/SrvRoom.h"

#include <array>
#include <atomic>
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

class ServerMetrics;

// One online table: a SrvRoom confined to its own strand and stepped by a steady timer, its seats tied
// to the people's sessions. Every call is posted onto the strand and returns at once; each seated
// person gets his own view of every room message, in order. Games and hands go to the accounts.
class OnlineRoom : public std::enable_shared_from_this<OnlineRoom> {
public:
    // What the lobby shows of a room, kept up to date from the strand.
    struct Listing {
        int roomId = 0;
        int gameType = 0;
        bool hasFreeSeat = false;
        bool closed = false;
        int people = 0;
        // 1-4, or 0 when every seat is taken.
        int lowestFreeSeat = 0;
        std::array<bool, 4> personAt{};
        // A person sits there or the seat is held for one who left: not offered to anyone else.
        std::array<bool, 4> takenAt{};
        // Whose seat it is, seated or held; 0 for robots and free seats.
        std::array<int, 4> accountAt{};
        // The room's record as the lobby lists it: a held seat shows the person it waits for.
        std::string record;
        // The same as the table plays it (the robot on a held seat), for the tables of the room.
        std::string seatedRecord;
    };
    struct Person {
        int accountId = 0;
        SessionId session = 0;
        PlayerData profile;
        // Where his session is, when not the room's own outbox (a person on another instance).
        Outbox* outbox = nullptr;
    };
    // Told on the strand whether the person now sits at the room.
    using Seated = std::function<void(bool)>;

    // `metrics`, when given, counts the room by its state and times its steps.
    OnlineRoom(boost::asio::io_context& io, int roomId, GameType game, const AppSettings& settings,
               Outbox& outbox, Accounts& accounts, ServerMetrics* metrics);
    OnlineRoom(const OnlineRoom&) = delete;
    OnlineRoom& operator=(const OnlineRoom&) = delete;

    // Starts the room's clock; called once by the room's maker.
    void Open();
    // A free or robot seat 1-4, or the person's own held seat; "LRJ" to him before any room message.
    void Join(Person person, int seat, Seated done);
    // The seat held for the person, back within its hold; a seat he still holds through an older
    // session (his instance lost, his new log-in proves him) is his again through this one.
    void Return(Person person, Seated done);
    // The seat goes to robot play at once and stays held for the person a while; with `session`,
    // only when he sits there through that session.
    void Leave(int accountId, SessionId session = 0);
    // The person looks away from the table (help) or back: the room plays for him meanwhile.
    void SetAway(int accountId, bool away);
    // One message of a person seated here.
    void Receive(int accountId, MessageStruct message);

    // The listing, seats promised by `ClaimFreeSeat` counted as taken.
    Listing GetListing() const;
    // The largest lateness of the room's clock so far: how much later than planned a step ran.
    double WorstLatenessMs() const { return worstLatenessMs; }
    // Promises the lowest seat neither a person's nor promised already to the next `Join`, so that
    // two lobby requests handled before either join has run get two seats; 0 when none is left.
    int ClaimFreeSeat();
    int Id() const { return roomId; }

private:
    struct SeatLink {
        SessionId session = 0;
        Outbox* outbox = nullptr;
        bool away = false;
        std::optional<RateLimiter> chat;
    };

    void seat(const Person& person, int seat, bool returning, const Seated& done);
    void leave(int accountId, SessionId session);
    void sendTo(const SeatLink& link, std::string text);
    void deliverToSeat(int seat, const std::string& text);
    void receiveChat(int seat, MessageStruct& message);
    void record(const MessageStruct& message);
    void recordHandEnd(const MessageStruct& message);
    void schedule();
    void tick();
    // Moves the room's clock to now; closes the room once it has been empty long enough.
    void advance();
    // A seat listed as held is no longer held: its person's time ran out.
    bool holdEnded();
    bool nobodyLeft();
    void publish();
    // Moves the room's count to the state it is in now ("waiting", "playing"; none once closed).
    void reportState();

    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    boost::asio::steady_timer timer;
    const int roomId;
    const AppSettings& settings;
    Outbox& outbox;
    Accounts& accounts;
    ServerMetrics* const metrics;
    std::string reportedState;
    const std::uint64_t seed;
    SrvRoom room;
    std::array<SeatLink, 4> seats;
    std::chrono::steady_clock::time_point lastTick = std::chrono::steady_clock::now();
    bool closed = false;
    bool stepPending = false; // the timer waits for the next step
    double emptyFor = 0;      // room seconds without anybody seated
    std::int64_t gameId = -1;
    std::atomic<double> worstLatenessMs{0};

    mutable std::mutex listingLock;
    Listing listing;
    std::array<bool, 4> claimed{}; // seats promised, not yet listed as taken
};

} // namespace kerno
