/*
 * Runs a load test in three phases on the calling thread while a pool of I/O threads serves the
 * connections. Rooms are seated first, then the complete ones play for the asked time, then idle
 * connections are opened to measure memory. The seats' event callbacks run on the I/O threads and
 * drive the set-up: each room or idle connection that settles starts the next one. The lock guards
 * the rooms, the seats and the settled counts, and the condition variable wakes the waiting phase.
 */
#include "tools/load/LoadRun.h"

#include "tools/load/TcpLink.h"
#include "tools/load/WebSocketLink.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

namespace kerno {

namespace {

using Clock = std::chrono::steady_clock;

// Rooms (and idle connections) being set up at once: enough to keep the server busy, few enough
// not to overflow its accept queue.
constexpr std::size_t kSetUpAtOnce = 64;
constexpr std::size_t kIdleAtOnce = 256;

// A bounded wait for setting up `count` things: a minute, plus a second per fifty.
Clock::time_point SetUpDeadline(std::size_t count) {
    // Whole seconds: 10000 rooms get 60 + 200 = 260 s, and fewer than fifty add nothing.
    return Clock::now() + std::chrono::seconds(60 + count / 50);
}

} // namespace

LoadRun::LoadRun(const LoadOptions& options)
    : options(options), io(std::make_unique<boost::asio::io_context>()) {
    // Keeps run() from returning while there is no connection yet, which would end the threads at
    // once.
    work.emplace(io->get_executor());
    for (int i = 0; i < options.threads; ++i) threads.emplace_back([this] { io->run(); });
}

LoadRun::~LoadRun() {
    for (auto& seat : seats) seat->Close();
    // Lets run() return once its handlers are done; the pause below gives the closes time to go
    // out before stop() drops what is left.
    work.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    io->stop();
    // The callbacks reach the seats, so no thread may still be running when these are destroyed.
    for (std::thread& thread : threads) thread.join();
    // The seats' timers go before the io_context they were made on; the links go with its handlers.
    seats.clear();
    io.reset();
}

// Call with the lock held, since I/O threads add seats too. The vector holds pointers, so a seat
// stays at its address when the vector grows and the rooms can keep plain pointers to it.
LoadSeat& LoadRun::addSeat(const std::string& nickname, LoadSeat::Events events, std::uint16_t port) {
    auto link = options.webSocket ? WebSocketLink::Make(*io) : TcpLink::Make(*io);
    seats.push_back(std::make_unique<LoadSeat>(std::move(link), options, port, counters,
                                               options.prefix + nickname, std::move(events)));
    LoadSeat& seat = *seats.back();
    seat.Start();
    return seat;
}

std::optional<ProcessFigures> LoadRun::server() const {
    return options.serverPid > 0 ? ProcessFigures::Read(options.serverPid) : std::nullopt;
}

void LoadRun::progress(const std::string& line) const {
    if (!options.json) std::cerr << line << std::endl;
}

// Called under the lock. Seat 1 creates the room; the others join it once it exists.
void LoadRun::startRoom(std::size_t index) {
    // The callbacks keep this reference, so rooms must not be resized once the first room has
    // started.
    Room& room = rooms[index];
    // Four people take seats 1 to 4, two take seats 1 and 3.
    const int seatStep = options.people == 4 ? 1 : 2;
    const auto numberOf = [index](int seat) {
        // Each room owns four numbers, so nicknames never clash between rooms: room 5, seat 3
        // gives 23.
        return std::to_string(index * 4 + static_cast<std::size_t>(seat));
    };
    LoadSeat::Events others;
    others.loggedIn = [&room](LoadSeat& seat) {
        // The position in the list gives the seat: position 1 means seat 2 in a list of four and
        // seat 3 in a list of two.
        const auto at = std::find(room.seats.begin(), room.seats.end(), &seat) - room.seats.begin();
        seat.Join(room.seats.front()->RoomId(),
                  1 + static_cast<int>(at) * (4 / static_cast<int>(room.seats.size())));
    };
    others.seated = [this, &room](LoadSeat&) {
        std::lock_guard guard(lock);
        if (++room.joined == options.people) roomSettled(room);
    };
    // One failed seat gives up the whole room, so that the set-up moves on.
    others.failed = [this, &room](LoadSeat&) {
        std::lock_guard guard(lock);
        roomSettled(room);
    };
    LoadSeat::Events first = others;
    first.loggedIn = [](LoadSeat& seat) { seat.Create(); };
    // Holds copies of others and numberOf, because startRoom has returned by the time this runs.
    first.seated = [this, &room, others, seatStep, numberOf](LoadSeat&) {
        // The others' seated and failed handlers wait for this lock, so none of them counts before
        // the whole room has been added.
        std::lock_guard guard(lock);
        ++room.joined;
        for (int seat = 1 + seatStep; seat <= 4; seat += seatStep)
            room.seats.push_back(
                &addSeat(numberOf(seat), others, options.joinPort ? options.joinPort : options.port));
        if (room.joined == options.people) roomSettled(room);
    };
    room.seats.push_back(&addSeat(numberOf(1), first, options.port));
}

// Called under the lock: the room is seated whole or given up; the next one starts.
void LoadRun::roomSettled(Room& room) {
    // Several seats of one room may fail, or one may fail after the room was complete; the room
    // still counts once.
    if (room.done) return;
    room.done = true;
    ++roomsSettled;
    // One room starts for each that settles, which keeps the number in set-up at kSetUpAtOnce or
    // below.
    if (nextRoom < rooms.size()) startRoom(nextRoom++);
    changed.notify_all();
}

void LoadRun::seatRooms() {
    std::unique_lock guard(lock);
    // Sized once, before any room starts, because the callbacks hold references into it.
    rooms.resize(static_cast<std::size_t>(options.rooms));
    while (nextRoom < std::min(rooms.size(), kSetUpAtOnce)) startRoom(nextRoom++);
    const auto deadline = SetUpDeadline(rooms.size());
    while (roomsSettled < rooms.size() && Clock::now() < deadline) {
        // Waiting releases the lock, without which the handlers could not settle a room. It wakes
        // at least once a second to report progress.
        changed.wait_until(guard, std::min(deadline, Clock::now() + std::chrono::seconds(1)),
                           [&] { return roomsSettled >= rooms.size(); });
        progress("setting up: " + std::to_string(roomsSettled) + "/" + std::to_string(rooms.size()) +
                 " rooms");
    }
}

void LoadRun::play(LoadSummary& summary) {
    std::vector<LoadSeat*> playing;
    {
        std::lock_guard guard(lock);
        for (Room& room : rooms) {
            // The count alone is not enough: a seat may have dropped out after it joined, so each
            // one's present step is checked too.
            const bool whole = room.joined == options.people &&
                               std::all_of(room.seats.begin(), room.seats.end(), [](LoadSeat* s) {
                                   return s->CurrentStep() == LoadSeat::Step::Seated;
                               });
            if (!whole) continue;
            ++summary.roomsSeated;
            playing.insert(playing.end(), room.seats.begin(), room.seats.end());
        }
    }
    summary.seats = static_cast<int>(playing.size());
    summary.serverBefore = server();
    const auto started = Clock::now();
    // Switched on before the first seat plays, so the opening moves are counted.
    counters.counting = true;
    for (LoadSeat* seat : playing) seat->Play();
    for (int second = 1; second <= options.seconds; ++second) {
        // Sleeps to fixed points after the start, so the time spent on reporting does not add up.
        std::this_thread::sleep_until(started + std::chrono::seconds(second));
        progress("playing " + std::to_string(summary.roomsSeated) + " rooms, " + std::to_string(second) +
                 "/" + std::to_string(options.seconds) + " s: " + std::to_string(counters.movesSent) +
                 " moves, " + std::to_string(counters.echoesReceived) + " echoes, " +
                 std::to_string(counters.messagesReceived) + " messages");
    }
    for (LoadSeat* seat : playing) seat->StopPlaying();
    // The last moves' echoes are waited for, then counting stops.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    counters.counting = false;
    // Includes the extra second for the echoes, as does the CPU reading below.
    summary.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    summary.serverAfter = server();
    std::vector<double> latencies;
    for (LoadSeat* seat : playing) {
        std::vector<double> own = seat->TakeLatencies();
        latencies.insert(latencies.end(), own.begin(), own.end());
    }
    summary.latencyMs = Percentiles::Of(latencies);
    summary.movesSent = counters.movesSent;
    summary.echoesReceived = counters.echoesReceived;
    summary.messagesReceived = counters.messagesReceived;
    summary.moveCopiesReceived = counters.moveCopiesReceived;
    // Divides by the asked play time, not by the longer window: 5000 moves in a 10 s run make 500
    // per second.
    summary.movesPerSecond = static_cast<double>(summary.movesSent) / options.seconds;
    summary.messagesPerSecond = static_cast<double>(summary.messagesReceived) / options.seconds;
    // Stays 0 without both readings or without messages. 2200 ms over 100000 messages make 22
    // microseconds each.
    if (summary.serverBefore && summary.serverAfter && summary.messagesReceived > 0)
        summary.serverCpuUsPerMessage = (summary.serverAfter->cpuMs - summary.serverBefore->cpuMs) * 1000.0 /
                                        static_cast<double>(summary.messagesReceived);
}

// The players' connections stay open meanwhile, so that memory they free is not counted as the
// idle connections' saving.
void LoadRun::openIdle(LoadSummary& summary) {
    const auto before = server();
    std::unique_lock guard(lock);
    const auto total = static_cast<std::size_t>(options.idle);
    std::size_t started = 0;
    LoadSeat::Events events;
    // Needs the lock, as it changes started and adds a seat. The first calls come from this
    // thread, later ones from the settled handler.
    std::function<void()> startNext = [&] {
        if (started < total) addSeat("i" + std::to_string(started++), events, options.port);
    };
    const auto settled = [&](LoadSeat&) {
        std::lock_guard inner(lock);
        ++idleSettled;
        startNext();
        changed.notify_all();
    };
    // Both handlers must be set before the first startNext, which passes a copy of events to the
    // seat.
    events.loggedIn = settled;
    events.failed = settled;
    while (started < std::min(total, kIdleAtOnce)) startNext();
    const auto deadline = SetUpDeadline(total);
    while (static_cast<std::size_t>(idleSettled) < total && Clock::now() < deadline) {
        changed.wait_until(guard, std::min(deadline, Clock::now() + std::chrono::seconds(1)),
                           [&] { return static_cast<std::size_t>(idleSettled) >= total; });
        progress("idle connections: " + std::to_string(idleSettled) + "/" + std::to_string(total));
    }
    summary.idleLoggedIn = 0;
    // idleSettled also counts failures, so the connections that did log in are counted by their
    // step.
    for (auto& seat : seats)
        if (seat->CurrentStep() == LoadSeat::Step::LoggedIn) ++summary.idleLoggedIn;
    // Frees the handlers to run during the pause below.
    guard.unlock();
    // Let the server's queues and buffers settle before its memory is read.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto after = server();
    // Leaves the memory figures at 0 when a reading is missing, and avoids dividing by zero
    // connections.
    if (!before || !after || summary.idleLoggedIn == 0) return;
    summary.idleRssBeforeKb = before->rssKb;
    summary.idleRssAfterKb = after->rssKb;
    // Growth in kB turned into bytes: 20000 kB over 1000 connections make 20480 bytes each.
    summary.idleBytesPerConnection =
        static_cast<double>(after->rssKb - before->rssKb) * 1024.0 / summary.idleLoggedIn;
}

LoadSummary LoadRun::Run() {
    LoadSummary summary;
    seatRooms();
    play(summary);
    if (options.idle > 0) openIdle(summary);
    // Read last, so refusals during the idle phase are included.
    summary.refusals = counters.refusals;
    return summary;
}

std::string LoadSummary::ToJson(const LoadOptions& options) const {
    // Keeps the keys in the order they are added here.
    nlohmann::ordered_json j;
    j["server"] = "kerno";
    j["transport"] = options.webSocket ? "websocket" : "tcp";
    j["rooms"] = options.rooms;
    j["roomsSeated"] = roomsSeated;
    j["people"] = options.people;
    j["thinkMs"] = options.thinkMs;
    j["seconds"] = options.seconds;
    j["movesSent"] = movesSent;
    j["echoesReceived"] = echoesReceived;
    j["messagesReceived"] = messagesReceived;
    j["moveCopiesReceived"] = moveCopiesReceived;
    j["refusals"] = refusals;
    j["latencyMs"] = {
        {"p50", latencyMs.p50}, {"p99", latencyMs.p99}, {"p999", latencyMs.p999}, {"max", latencyMs.max}};
    j["movesPerSecond"] = movesPerSecond;
    j["messagesPerSecond"] = messagesPerSecond;
    // Without both readings these keys are left out rather than written as 0.
    if (serverBefore && serverAfter) {
        j["serverCpuMs"] = serverAfter->cpuMs - serverBefore->cpuMs;
        j["serverCpuUsPerMessage"] = serverCpuUsPerMessage;
        j["serverRssKb"] = serverAfter->rssKb;
    }
    if (options.idle > 0)
        j["idle"] = {{"connections", idleLoggedIn},
                     {"rssBeforeKb", idleRssBeforeKb},
                     {"rssAfterKb", idleRssAfterKb},
                     {"bytesPerConnection", idleBytesPerConnection}};
    return j.dump();
}

} // namespace kerno
