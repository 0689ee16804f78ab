/*
 * Turns the arguments into the fields of CommandLine with CLI11, which writes into `out` through
 * references. A returned number is the exit code to stop with; nullopt means carry on. Unknown
 * options are no error here: they end up in `ignored`, from which MenuScenes::TakeArguments later
 * picks its own before ClientCore logs the rest.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

namespace kerno {

std::optional<int> CommandLine::Parse(int argc, char** argv, CommandLine& out) {
    CLI::App app{"Kerno: trick-taking card games (400, Tarneeb, Leekha, UNO)", "kerno"};
    app.allow_extras();
    app.add_option("--data-dir", out.dataDir,
                   "Data folder (configuration, Data/, Logs/); default KERNO_DATA_DIR "
                   "or ~/.local/share/kerno");
    // The transform runs before the check, so "de" becomes "DE" and is accepted.
    app.add_option("--lang", out.lang, "Language: AR DE EN ES FR IT PT RU TR (kept as the chosen language)")
        ->transform([](std::string s) {
            // The unsigned char parameter matters: std::toupper is undefined for negative values,
            // which a plain char can hold for bytes outside ASCII.
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
            return s;
        })
        ->check(CLI::IsMember(Languages));
    app.add_option("--screenshot", out.screenshot, "Render offscreen, write this PNG and exit");
    // Both limits are included; a value such as 3601 is a usage error.
    app.add_option("--after", out.after, "Seconds of simulated time before the screenshot (or headless exit)")
        ->check(CLI::Range(0.0, 3600.0));
    app.add_flag("--headless", out.headless, "No window: run the scenes on a simulated clock");
    app.add_option("--scene", out.scene, "Scene to start with instead of the start-up screen");
    app.add_option("--renderer", out.renderer, "SDL render driver: software, opengl, opengles2 or auto");
    app.add_option(
        "--single", out.single,
        "Open the table in single mode: 400, tarneeb, leekha, leekha-jd, leekha-spot, leekha-pip, uno");
    app.add_flag(
        "--autoplay", out.autoplay,
        "With --headless --single: robots play the local seat to game over; writes kerno-final-GAME.png");
    // Seed 0 is a real seed; the optional stays empty only when the option is left out.
    app.add_option("--seed", out.seed, "Seed of the deals, robot choices and table effects (replays a game)");
    app.add_option("--server", out.server,
                   "Game server for online play: HOST[:PORT], tls://HOST[:PORT], ws(s)://HOST[:PORT]/WS");
    app.add_option("--transport", out.transport, "Connection to the game server: tcp or ws")
        ->check(CLI::IsMember({"tcp", "ws"}));
    app.add_flag("--print-timings", out.printTimings, "Print the first frame's time and scene changes");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help arrives as an exception too; exit prints the help or the error and
        // returns the matching code, 0 for help.
        return app.exit(e);
    }
    out.ignored = app.remaining();
    return std::nullopt;
}

} // namespace kerno
