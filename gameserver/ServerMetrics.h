#pragma once

#include "gameserver/SessionHandler.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace kerno {

// The server's counters, read by GET /metrics in the Prometheus text format. The transport counts
// connections, logged-in players, messages, bytes and refused frames; the application reports the
// rooms, the failed log-ins and the room step times. Every call is thread-safe.
class ServerMetrics {
public:
    void ConnectionOpened(Channel channel) { connections[index(channel)]++; }
    void ConnectionClosed(Channel channel) { connections[index(channel)]--; }
    void MessageIn(std::size_t bytes) { count(messagesIn, bytesIn, bytes); }
    void MessageOut(std::size_t bytes) { count(messagesOut, bytesOut, bytes); }
    void FrameRefused() { refusedFrames++; }

    // Sessions logged in (the application said so) and gone again.
    void PlayerLoggedIn() { loggedInPlayers++; }
    void PlayerLeft() { loggedInPlayers--; }
    void FailedLogin() { failedLogins++; }
    // Rooms of one game type ("400", "Tarneeb", …) in one state, changed by `delta`; the line goes
    // when no room is left in that state.
    void AddRooms(const std::string& game, const std::string& state, std::int64_t delta);
    // The time one room step took.
    void ObserveRoomStep(double seconds);

    std::int64_t Connections(Channel channel) const { return connections[index(channel)]; }
    std::uint64_t MessagesIn() const { return messagesIn; }
    std::uint64_t MessagesOut() const { return messagesOut; }
    std::uint64_t RefusedFrames() const { return refusedFrames; }

    std::string Render() const;

    // Upper bounds of the room step time buckets, in seconds.
    static constexpr std::array<double, 8> kStepBuckets = {0.0001, 0.0005, 0.001, 0.005,
                                                           0.01,   0.05,   0.1,   0.5};

private:
    static std::size_t index(Channel channel) { return static_cast<std::size_t>(channel); }
    static void count(std::atomic<std::uint64_t>& messages, std::atomic<std::uint64_t>& bytes,
                      std::size_t n) {
        messages++;
        bytes += n;
    }

    std::array<std::atomic<std::int64_t>, 3> connections{};
    std::atomic<std::uint64_t> messagesIn{0}, messagesOut{0}, bytesIn{0}, bytesOut{0};
    std::atomic<std::uint64_t> refusedFrames{0}, failedLogins{0};
    std::atomic<std::int64_t> loggedInPlayers{0};

    mutable std::mutex roomsLock;
    std::map<std::pair<std::string, std::string>, std::int64_t> rooms;
    std::array<std::uint64_t, kStepBuckets.size() + 1> stepBuckets{}; // the last is +Inf
    double stepSum = 0;
    std::uint64_t stepCount = 0;
};

} // namespace kerno
