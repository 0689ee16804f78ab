#pragma once

#include "tools/load/LoadFigures.h"
#include "tools/load/LoadOptions.h"
#include "tools/load/LoadSeat.h"

#include <boost/asio/io_context.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kerno {

struct LoadSummary {
    int roomsSeated = 0;
    int seats = 0;
    long movesSent = 0;
    long echoesReceived = 0;
    long messagesReceived = 0;
    long moveCopiesReceived = 0;
    long refusals = 0;
    double seconds = 0; // the CPU window: the play and the wait for its last echoes
    Percentiles latencyMs;
    double movesPerSecond = 0;
    double messagesPerSecond = 0;
    std::optional<ProcessFigures> serverBefore, serverAfter;
    double serverCpuUsPerMessage = 0;
    // Idle connections: how many logged in, and the server's memory around their opening.
    int idleLoggedIn = 0;
    long idleRssBeforeKb = 0, idleRssAfterKb = 0;
    double idleBytesPerConnection = 0;

    std::string ToJson(const LoadOptions& options) const;
};

// One kerno-load run: sets the rooms up a few at a time, plays them for the given seconds, then
// opens the idle connections; every wait is bounded.
class LoadRun {
public:
    explicit LoadRun(const LoadOptions& options);
    ~LoadRun();
    LoadRun(const LoadRun&) = delete;
    LoadRun& operator=(const LoadRun&) = delete;

    LoadSummary Run();
    // Live counts, readable from any thread while the run goes on.
    const LoadCounters& Counters() const { return counters; }

private:
    struct Room {
        std::vector<LoadSeat*> seats; // seat 1 first
        int joined = 0;
        bool done = false;
    };

    LoadSeat& addSeat(const std::string& nickname, LoadSeat::Events events, std::uint16_t port);
    void startRoom(std::size_t index);
    void roomSettled(Room& room);
    void seatRooms();
    void play(LoadSummary& summary);
    void openIdle(LoadSummary& summary);
    std::optional<ProcessFigures> server() const;
    void progress(const std::string& line) const;

    const LoadOptions options;
    LoadCounters counters;
    std::vector<std::unique_ptr<LoadSeat>> seats;
    std::vector<Room> rooms;
    std::mutex lock;
    std::condition_variable changed;
    std::size_t nextRoom = 0;
    std::size_t roomsSettled = 0;
    int idleSettled = 0;
    // Its handlers hold the links, whose callbacks reach the seats; the destructor orders the rest.
    std::unique_ptr<boost::asio::io_context> io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
};

} // namespace kerno
