#pragma once

#include "tools/load/LoadLink.h"

#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kerno {

struct LoadOptions;

// What every seat of a run adds to.
struct LoadCounters {
    std::atomic<bool> counting{false};
    std::atomic<long> movesSent{0};
    std::atomic<long> echoesReceived{0};
    std::atomic<long> messagesReceived{0};
    std::atomic<long> moveCopiesReceived{0}; // every seat's copies of its room's moves
    std::atomic<long> refusals{0};           // log-ins refused, connections lost
};

// One person's connection: signs up or logs in, creates or joins its room's seat, then plays one
// move (a table message "RMC" carrying the move's number) per think time; the room relays it to every
// seat, and the copy coming back to the mover is its echo.
class LoadSeat {
public:
    enum class Step { Connecting, LoggingIn, LoggedIn, Joining, Seated, Failed };
    struct Events {
        std::function<void(LoadSeat&)> loggedIn;
        std::function<void(LoadSeat&)> seated;
        std::function<void(LoadSeat&)> failed;
    };

    // Connects to `port` of the options' host.
    LoadSeat(std::shared_ptr<LoadLink> link, const LoadOptions& options, std::uint16_t port,
             LoadCounters& counters, std::string nickname, Events events);

    void Start();
    // Creates a room (seat 1) or joins `roomId` at `seatNumber`.
    void Create();
    void Join(int roomId, int seatNumber);
    // Moves every think time from a random phase, until StopPlaying.
    void Play();
    void StopPlaying();
    void Close() { link->Close(); }

    // Move→echo times in milliseconds, taken out.
    std::vector<double> TakeLatencies();
    Step CurrentStep() const { return step; }
    int RoomId() const { return roomId; }
    int AccountId() const { return accountId; }

private:
    using Clock = std::chrono::steady_clock;

    void received(std::string_view text);
    void fail(const std::string& why);
    void move();
    void scheduleMove(Clock::duration after);
    void askToJoin(int roomId, int seatNumber);

    std::shared_ptr<LoadLink> link;
    const LoadOptions& options;
    const std::uint16_t port;
    LoadCounters& counters;
    std::string nickname;
    Events events;
    boost::asio::steady_timer thinkTimer;
    std::atomic<Step> step{Step::Connecting};
    int accountId = 0;
    int roomId = 0;
    bool playing = false;
    unsigned nextMove = 0;
    std::unordered_map<unsigned, Clock::time_point> inFlight;
    std::mutex latencyLock;
    std::vector<double> latencies;
};

} // namespace kerno
