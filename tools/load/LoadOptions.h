#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kerno {

// What one kerno-load run does; every count and time is bounded and the server must be on loopback.
struct LoadOptions {
    static constexpr int kMaxRooms = 10000;
    static constexpr int kMaxIdle = 40000;
    static constexpr int kMaxSeconds = 600;

    std::string host = "127.0.0.1";
    std::uint16_t port = 52520; // the text channel, or the web port with `webSocket`
    bool webSocket = false;
    // Where the people who join a room connect (another instance of a cluster: their moves are
    // relayed); 0: `port`.
    std::uint16_t joinPort = 0;
    int rooms = 10;
    int people = 4;     // seated persons per room: 2 (seats 1 and 3) or 4
    int thinkMs = 1000; // each person's time between two moves
    int seconds = 10;   // the measured play
    int idle = 0;       // logged-in connections opened after the play, for memory per connection
    int serverPid = 0;  // whose /proc entry gives CPU time and memory; 0: not read
    int gameType = 0;
    int threads = 2;
    bool logIn = false;        // log in accounts of an earlier run instead of signing up
    std::string prefix = "ld"; // nicknames are prefix + number
    std::string password = "load-run-password";
    bool json = false;

    // Reads the command line; nothing (with `error` set) when an option is unknown, out of its bounds,
    // or the host is not a loopback address.
    static std::optional<LoadOptions> Parse(int argc, char** argv, std::string& error);
};

} // namespace kerno
