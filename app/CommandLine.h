#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kerno {

// What kerno was asked to do on its command line.
struct CommandLine {
    std::string dataDir;       // --data-dir: the data folder instead of the user's
    std::string lang;          // --lang: two-letter language code, upper case
    std::string screenshot;    // --screenshot: draw offscreen after `after` seconds, write this PNG, exit
    double after = 0;          // --after: seconds of simulated time before the screenshot or headless exit
    bool headless = false;     // --headless: no window; scenes run on a simulated clock
    std::string scene;         // --scene: the first scene instead of the start-up screen
    std::string renderer;      // --renderer: SDL render driver, else KERNO_RENDERER, else the stored choice
    bool printTimings = false; // --print-timings: first frame and scene changes on stdout (measurements)
    std::string single;        // --single: open the table at once in single mode with this game
    bool autoplay = false;     // --autoplay: headless, the local seat on robot play until game over
    std::optional<std::uint64_t> seed; // --seed: the same deals, robot choices and effects on every run
    std::string server;    // --server: the game server, HOST[:PORT] (also "tls://", "ws://", "wss://")
    std::string transport; // --transport: "tcp" or "ws"; else the stored "Transport", else tcp
    std::vector<std::string> ignored; // options of later features, accepted and reported

    static inline const std::vector<std::string> Languages = {"AR", "DE", "EN", "ES", "FR",
                                                              "IT", "PT", "RU", "TR"};

    // Fills the fields; returns the exit code when the program should stop now (help, bad usage).
    static std::optional<int> Parse(int argc, char** argv, CommandLine& out);
};

} // namespace kerno
